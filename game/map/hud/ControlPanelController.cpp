/*
 * Binds the testers' panel to the progress record, the save store and the localisation. awake
 * connects the controls, start fills the panel and hides it, and update watches for the key or the
 * gesture. Most changes end in updateData, which redraws from the record and then saves, so the
 * display follows the stored values and not the other way round. The drop-down and the language
 * switch both rely on languageCodes giving the same order each time, because a choice arrives only
 * as an index.
 */
#include "game/map/hud/ControlPanelController.h"

#include "game/data/DataSO.h"
#include "game/map/hud/HudRequire.h"

#include "framework/localization/Localization.h"
#include "framework/localization/LocalizationInterface.h"
#include "framework/localization/TextLocalization.h"
#include "framework/persistence/BaseDatabase.h"

#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemLocale.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using hud_detail::required;

DataSO& record(const std::shared_ptr<DataSO>& data, const char* where) {
    if (!data)
        throw std::logic_error(std::string("[") + where + "] The setting data is not set; give the panel the DataSO progress record.");
    return *data;
}

// The codes as the drop-down's options, showing the run's language without announcing it. The game's own
// languages are known once the localisation has its data, so the options are made again each time.
void showLanguage(engine::Dropdown& dropdown) {
    const std::vector<std::string> codes = ControlPanelController::languageCodes();
    const std::string& current = Tovik::Localization::countryCode();
    const auto language = [](const std::string& code) { return code.substr(0, code.find('-')); };
    // An exact code wins; otherwise the part before the dash decides, so a run in "en-US" shows
    // the option "en" when "en-US" is not listed.
    auto it = std::find(codes.begin(), codes.end(), current);
    if (it == codes.end())
        it = std::find_if(codes.begin(), codes.end(), [&](const std::string& c) { return language(c) == language(current); });
    // Emptied first, since this runs on each refresh and the options would otherwise pile up.
    dropdown.clearOptions();
    dropdown.addOptions(codes);
    // Notifying here would call setLanguage, which calls updateData, which comes back to this
    // function. With no match the first option is shown, though the run's language stays as it
    // was.
    dropdown.setValueWithoutNotify(it == codes.end() ? 0 : static_cast<int>(it - codes.begin()));
    dropdown.refreshShownValue();
}

}  // namespace

void ControlPanelController::awake() {
    // The controls hold the panel weakly: a control that outlives it does nothing.
    const engine::Ref<ControlPanelController> self(this);
    // Controls that are not set are skipped, so a panel may leave some out. The level is copied
    // into the handler; changing levelButtons later does not affect a connected button.
    for (const LevelButton& entry : levelButtons)
        if (engine::Button* button = entry.button.get())
            button->onClick().connect([self, level = entry.level] {
                if (ControlPanelController* p = self.get()) p->increaseLevel(level);
            });
    if (engine::Button* button = resetSaveButton.get())
        button->onClick().connect([self] {
            if (ControlPanelController* p = self.get()) p->resetSave();
        });
    if (engine::Button* button = hidePanelButton.get())
        button->onClick().connect([self] {
            if (ControlPanelController* p = self.get()) p->hidePanel();
        });
    if (engine::Toggle* toggle = skipAdstoggle.get())
        toggle->onValueChanged().connect([self](bool on) {
            if (ControlPanelController* p = self.get()) p->setSkipAds(on);
        });
    if (engine::Dropdown* dropdown = languageDropdown.get()) {
        dropdown->onValueChanged().connect([self](int index) {
            ControlPanelController* p = self.get();
            // Made afresh to turn the index into a code; the range check covers a list that has
            // become shorter since the options were filled.
            const std::vector<std::string> codes = languageCodes();
            if (p && index >= 0 && index < static_cast<int>(codes.size())) p->setLanguage(codes[static_cast<std::size_t>(index)]);
        });
    }
    for (const LanguageButton& entry : languageButtons)
        if (engine::Button* button = entry.button.get())
            button->onClick().connect([self, step = entry.step] {
                ControlPanelController* p = self.get();
                engine::Dropdown* dropdown = p ? p->languageDropdown.get() : nullptr;
                const int count = dropdown ? static_cast<int>(dropdown->options().size()) : 0;
                // Wraps both ways: with 4 options, step -1 from 0 gives -1, then 3. setValue
                // notifies, unlike the call in showLanguage, so this step reaches setLanguage
                // through the drop-down's own handler. The count test avoids a modulo by zero.
                if (count > 0) dropdown->setValue(((dropdown->value() + step) % count + count) % count);
            });
}

std::vector<std::string> ControlPanelController::languageCodes() {
    const auto language = [](std::string_view code) { return code.substr(0, code.find('-')); };
    std::vector<std::string> codes(Tovik::Localization::debugLanguages.begin(), Tovik::Localization::debugLanguages.end());
    // Before the localisation has its data, the test codes alone are returned.
    if (const auto& data = Tovik::Localization::localizationData())
        for (const auto& file : data->csvFiles) {
            if (!file) continue;
            // Compared by language and against the growing list: a file "en" is left out if
            // "en-US" is there, and of two files "tr" and "tr-TR" only the first is added.
            const bool covered = std::any_of(codes.begin(), codes.end(), [&](const std::string& c) { return language(c) == language(file->name()); });
            if (!covered) codes.push_back(file->name());
        }
    return codes;
}

// An unreadable code or missing localisation data leaves the language, the labels and the save
// untouched.
void ControlPanelController::setLanguage(const std::string& code) {
    const auto parsed = engine::SystemLocale::parse(code);
    const auto& data = Tovik::Localization::localizationData();
    if (!parsed || !data) return;  // nothing to switch: the game never set up its localisation
    // Set before init runs again, so that the override is already in place for it.
    Tovik::LocalizationInterface::setRunOverride(parsed);
    Tovik::Localization::init(data);
    // Labels translate themselves once; these are told again, hidden ones too. Those yet to start will.
    for (Tovik::TextLocalization* label : engine::findObjectsOfType<Tovik::TextLocalization>(true))
        if (label->hasStarted()) label->updateLocalizationKey(label->localizationKey());
    // Rebuilds the level text, which is put together here from a translated word and a number.
    updateData();
}


void ControlPanelController::start() {
    // Filled before the first update; at its default of 0 the panel would toggle in the first
    // frame.
    check3FingerCounter = check3FingerDuration;
    updateData();
    // This object stays on so that update keeps watching; only the panel is hidden.
    gameObject().setActive(true);
    required(panel, "ControlPanelController::Start", "panel").setActive(false);
}

void ControlPanelController::update() {
    if (engine::Input::getKeyDown(toggleKey)) {
        toggleShow();
        // Leaves the frame here, so key and gesture cannot both toggle and cancel each other out.
        return;
    }
    // Counts frames, not seconds: from 60, the 60th frame in a row reaches 0 and toggles. One
    // frame without the gesture starts the count again.
    if (check3Finger()) --check3FingerCounter;
    else check3FingerCounter = check3FingerDuration;
    if (check3FingerCounter <= 0) toggleShow();
}

bool ControlPanelController::check3Finger() const {
    // Exactly three touches; a fourth finger breaks the gesture.
    if (engine::Input::touchCount() != 3) return false;
    const float half = static_cast<float>(engine::Screen::height()) / 2.0f;
    // y grows upwards, so on a screen 2000 high each finger must be above 1000; one exactly at
    // 1000 does not count.
    for (int i = 0; i < 3; ++i)
        if (engine::Input::getTouch(i).position.y <= half) return false;
    return true;
}

void ControlPanelController::toggleShow() {
    // Refilled on each toggle, so fingers held on need another full count before the panel toggles
    // back.
    check3FingerCounter = check3FingerDuration;
    engine::GameObject& shown = required(panel, "ControlPanelController::toggleShow", "panel");
    shown.setActive(!shown.activeSelf());
    updateData();
}

// Saving comes last: a missing record, level text or ads toggle throws before anything is written.
void ControlPanelController::updateData() {
    constexpr const char* where = "ControlPanelController::updateData";
    DataSO& progress = record(data, where);
    required(levelText, where, "levelText").setText(Tovik::Localization::localized("Level:") + " " + std::to_string(progress.landId));
    if (engine::Dropdown* dropdown = languageDropdown.get()) showLanguage(*dropdown);
    required(skipAdstoggle, where, "skipAdstoggle").setIsOn(progress.disableAds);
    hud_detail::store(where).saveGame();
}

void ControlPanelController::increaseLevel(int level) {
    // Changes the stored index only. LevelManager reads its record's land id in init, so the land
    // in play does not change here.
    record(data, "ControlPanelController::increaseLevel").landId += level;
    updateData();
}

void ControlPanelController::increaseGold(int) { updateData(); }

void ControlPanelController::setSkipAds(bool skipAds) {
    // Does not refresh, because updateData itself sets this toggle and would then run inside
    // itself. The flag is saved with the next updateData.
    record(data, "ControlPanelController::setSkipAds").disableAds = skipAds;
}

void ControlPanelController::resetSave() {
    Tovik::BaseDatabase& db = hud_detail::store("ControlPanelController::resetSave");
    db.reset();
    // The emptied state is saved before the reload, and the same scene is loaded again so that its
    // objects start from it.
    db.saveGame();
    engine::World& world = engine::World::current();
    world.loadScene(world.activeScene().name());
}

// Unlike toggleShow, this neither refreshes nor saves, and calling it on a hidden panel changes
// nothing.
void ControlPanelController::hidePanel() { required(panel, "ControlPanelController::hidePanel", "panel").setActive(false); }

void ControlPanelController::reset3FingerCounter() { check3FingerCounter = check3FingerDuration; }
