#include "game/map/hud/ControlPanelController.h"

#include "game/data/DataSO.h"
#include "game/map/hud/HudRequire.h"

#include "framework/persistence/BaseDatabase.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <stdexcept>
#include <string>

namespace {

using hud_detail::required;

DataSO& record(const std::shared_ptr<DataSO>& data, const char* where) {
    if (!data)
        throw std::logic_error(std::string("[") + where + "] The setting data is not set; give the panel the DataSO progress record.");
    return *data;
}

}  // namespace

void ControlPanelController::awake() {
    // The controls hold the panel weakly: a control that outlives it does nothing.
    const engine::Ref<ControlPanelController> self(this);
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
}

void ControlPanelController::start() {
    check3FingerCounter = check3FingerDuration;
    updateData();
    gameObject().setActive(true);
    required(panel, "ControlPanelController::Start", "panel").setActive(false);
}

void ControlPanelController::update() {
    if (engine::Input::getKeyDown(toggleKey)) {
        toggleShow();
        return;
    }
    if (check3Finger()) --check3FingerCounter;
    else check3FingerCounter = check3FingerDuration;
    if (check3FingerCounter <= 0) toggleShow();
}

bool ControlPanelController::check3Finger() const {
    if (engine::Input::touchCount() != 3) return false;
    const float half = static_cast<float>(engine::Screen::height()) / 2.0f;
    for (int i = 0; i < 3; ++i)
        if (engine::Input::getTouch(i).position.y <= half) return false;
    return true;
}

void ControlPanelController::toggleShow() {
    check3FingerCounter = check3FingerDuration;
    engine::GameObject& shown = required(panel, "ControlPanelController::toggleShow", "panel");
    shown.setActive(!shown.activeSelf());
    updateData();
}

void ControlPanelController::updateData() {
    constexpr const char* where = "ControlPanelController::updateData";
    DataSO& progress = record(data, where);
    required(levelText, where, "levelText").setText("Level: " + std::to_string(progress.landId));
    required(skipAdstoggle, where, "skipAdstoggle").setIsOn(progress.disableAds);
    hud_detail::store(where).saveGame();
}

void ControlPanelController::increaseLevel(int level) {
    record(data, "ControlPanelController::increaseLevel").landId += level;
    updateData();
}

void ControlPanelController::increaseGold(int) { updateData(); }

void ControlPanelController::setSkipAds(bool skipAds) {
    record(data, "ControlPanelController::setSkipAds").disableAds = skipAds;
}

void ControlPanelController::resetSave() {
    Tovik::BaseDatabase& db = hud_detail::store("ControlPanelController::resetSave");
    db.reset();
    db.saveGame();
    engine::World& world = engine::World::current();
    world.loadScene(world.activeScene().name());
}

void ControlPanelController::hidePanel() { required(panel, "ControlPanelController::hidePanel", "panel").setActive(false); }

void ControlPanelController::reset3FingerCounter() { check3FingerCounter = check3FingerDuration; }
