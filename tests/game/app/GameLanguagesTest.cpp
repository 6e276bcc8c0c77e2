// The shipped game in its players' languages, headless: the start-up reads the device's language, every
// text a player reads is a key of the tables and has a row in every language, the texts the code writes
// (count-down, switch, level) are translated too, and the developer panel switches the language at once.
#include "tests/game/hud/SettingsPanelParts.h"

#include "game/app/GameContent.h"
#include "game/map/hud/ControlPanelController.h"
#include "game/map/hud/CountryNames.h"
#include "game/map/hud/UIBattleResult.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/localization/Localization.h"
#include "framework/localization/LocalizationInterface.h"
#include "framework/localization/TextLocalization.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemLocale.h"
#include "engine/ui/Dropdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using settings_test::SettingsPanelParts;
using testing::ElementsAre;

// Game time per frame in seconds, so 60 frames make one second: frames(150) is 2.5 s.
constexpr double STEP = 1.0 / 60.0;
// Names of the language tables in the order the content lists them; the key test compares the two
// lists in order, so a new language goes in at the same place in both.
const std::vector<std::string> GAME_LANGUAGES = {"en", "tr", "es", "fr", "de", "it", "pt-BR", "nl", "ru", "sv", "ja", "zh-CN"};

// Runs the shipped content in a world of its own with a private data directory. A test calls
// boot() once with a device language, then reads labels from the live scene through the static
// helpers.
class GameLanguagesTest : public ::testing::Test {
protected:
    GameLanguagesTest() {
        // Named after the running test, so tests do not share saved data. It is emptied first in
        // case an earlier run stopped before its clean-up.
        dataDir = fs::temp_directory_path() / ("borderline-languages-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        engine::DataDirectory::setOverride(dataDir);
        registerGameTypes();
    }
    ~GameLanguagesTest() override {
        // The world goes first, while the override still points at the test's directory; only then
        // is the override lifted and the directory deleted.
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    // The game as an app starts it, on a device whose language is `code`.
    void boot(const char* code) {
        world = std::make_unique<engine::World>();
        engine::Screen::setSize(540, 960);
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        // Input driver, screen size and device language are all in place before the scene loads,
        // because the start-up reads the language and the first labels depend on it.
        Tovik::LocalizationInterface::setRunOverride(engine::SystemLocale::parse(code));
        engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
        world->setBuildList(gameBuildList(content));
        world->loadScene(0);
        checkGameStartup();
        // 150 frames at 1/60 s are 2.5 s, half a second more than the button needs.
        frames(150);  // the go-to-war button shows after 2 s
    }
    void frames(std::uint64_t n) { engine::HeadlessDriver(*world, STEP).runFrames(n); }
    // Steps one frame at a time and stops at the first one after which `done` holds. The condition
    // is not tested before the first frame, and false means `most` frames passed without it.
    bool framesUntil(const std::function<bool()>& done, std::uint64_t most) {
        for (std::uint64_t i = 0; i < most; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }

    static engine::Text& textAt(const char* path) {
        // The argument true includes inactive objects, so texts on hidden panels can be reached
        // too. A wrong path throws with the path in its message instead of dereferencing null.
        UIGameMenuCanvas* hud = engine::findObjectOfType<UIGameMenuCanvas>(true);
        engine::Transform* found = hud ? hud->transform().find(path) : nullptr;
        if (!found || !found->gameObject().getComponent<engine::Text>()) throw std::logic_error(std::string("no text at HUD/") + path);
        return *found->gameObject().getComponent<engine::Text>();
    }
    static engine::Text& goToWar() { return textAt("Safe Area/GoToWarButton/Label"); }
    static ControlPanelController& controlPanel() { return *engine::findObjectOfType<ControlPanelController>(true); }
    static std::string pathOf(const engine::GameObject& go) {
        std::string path = go.name();
        // Walks up to the root, putting each parent in front, which gives paths such as "HUD/Safe
        // Area/Count Down". The key test's list of exceptions is written in this form, root
        // included, while textAt() takes paths below the HUD.
        for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
        return path;
    }

    // Exists before boot() creates the world, so the lines logged during start-up are captured as
    // well.
    engine::LogCapture log;
    fs::path dataDir;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::ScriptedInputDriver> input;
};

TEST_F(GameLanguagesTest, TheStartUpReadsTheDevicesLanguageAndTheLabelsShowIt) {
    boot("de-DE");
    EXPECT_EQ(log.count("[Localization::languageCountryCode] Code: de-DE"), 1);
    EXPECT_EQ(goToWar().text(), "ZUM ANGRIFF");
    // German writes this label just like English, so it is the other texts that prove the switch.
    EXPECT_EQ(controlPanel().levelText->text(), "Level: 0");

    SettingsPanelParts parts = SettingsPanelParts::find();
    ASSERT_TRUE(parts.panel->open());
    frames(1);
    EXPECT_EQ(parts.title->getComponent<engine::Text>()->text(), "EINSTELLUNGEN");
    EXPECT_EQ(parts.switchWord->text(), "AN");
    parts.panel->setSound(false);
    EXPECT_EQ(parts.switchWord->text(), "AUS");
    parts.panel->close();

    // The count-down ends in the language's word for go.
    input->click(input->nextFrame() + 1, SettingsPanelParts::centreOf(goToWar().gameObject()));
    engine::Text& countDown = textAt("Safe Area/Count Down");
    // Allows up to 600 frames, 10 s of game time. Both conditions are needed, since the text alone
    // could match while the object is hidden.
    EXPECT_TRUE(framesUntil([&] { return countDown.gameObject().activeInHierarchy() && countDown.text() == "LOS!"; }, 600))
        << countDown.text();
}

TEST_F(GameLanguagesTest, ADeviceLanguageWithoutATableShowsTheEnglishKeys) {
    boot("ko-KR");
    EXPECT_FALSE(Tovik::Localization::isLocalizationAvailable());
    // The keys are the English texts themselves, so a label that finds no table still shows
    // readable English.
    EXPECT_EQ(goToWar().text(), "GO TO WAR");
    EXPECT_EQ(controlPanel().levelText->text(), "Level: 0");
}

TEST_F(GameLanguagesTest, EveryTextAPlayerReadsIsAKeyWithARowInEveryLanguage) {
    boot("en-US");
    const auto& data = Tovik::Localization::localizationData();
    ASSERT_NE(data, nullptr);
    std::vector<std::string> names;
    for (const auto& file : data->csvFiles) names.push_back(file->name());
    EXPECT_EQ(names, GAME_LANGUAGES);

    // Texts the code writes, each translated where it is written; the rest are numbers or arrows.
    const std::set<std::string> writtenByCode = {
        "HUD/Safe Area/Score Header/Player Score", "HUD/Safe Area/Score Header/Opponent Score", "HUD/Safe Area/Count Down",
        "HUD/Safe Area/Settings/Panel/Card/Rows/Sound/Switch/State", "HUD/Safe Area/Settings/Panel/Card/Rows/Haptics/Switch/State",
        "Control Panel Canvas/Panel/Level",
        "Control Panel Canvas/Panel/Language/Caption", "Control Panel Canvas/Panel/Previous Language/Label",
        "Control Panel Canvas/Panel/Next Language/Label", "HUD/Victory Panel/Band/Detail", "HUD/Defeated Panel/Band/Detail",
        "Map Title/Band/Continent", "Map Title/Band/Land", "Celebration/Banner/Caption"};
    // The map's names (the continents, the countries, the conquered banner) and the end bands' lines.
    std::set<std::string> keys = {"START", "ON", "OFF", "Level:", "{0} conquered!", "Europe", "Asia", "Americas",
                                  "Turkey", "Spain", "France", "Japan", "Germany", "Italy", "United States", "Argentina", "Brazil",
                                  "China", "Mexico", "Netherlands", "New Zealand", "Pakistan", "Russia", "Sweden",
                                  UIBattleResult::TAKEN_TEXT, UIBattleResult::BACK_ONE_LAND_TEXT,
                                  UIBattleResult::CONTINENT_AGAIN_TEXT};
    // Adds the key of each country value from 0 to 15; the set absorbs names already listed above.
    // A new country needs this bound raised.
    for (int country = 0; country < 16; ++country) keys.insert(std::string(country_names::key(static_cast<CountryType>(country))));
    // Inactive objects are included, so panels that have not been shown yet are checked as well.
    for (engine::Text* text : engine::findObjectsOfType<engine::Text>(true)) {
        const std::string path = pathOf(text->gameObject());
        // rfind with position 0 matches only at the start, so it serves as a prefix test for the
        // badges.
        if (writtenByCode.count(path) || path.rfind("Group Badges/Numbers/", 0) == 0) continue;  // the badges' counts
        auto* label = text->gameObject().getComponent<Tovik::TextLocalization>();
        ASSERT_NE(label, nullptr) << path << " ('" << text->text() << "') is not translated";
        // A label without a key of its own is looked up by its text. That is why the test boots in
        // English: in another language the text might already be a translation.
        keys.insert(label->localizationKey().empty() ? text->text() : label->localizationKey());
    }
    EXPECT_GE(keys.size(), 20u);
    for (const std::string& code : GAME_LANGUAGES) {
        const auto dictionary = data->loadDictionary(code);
        // A table that fails to load ends the test here, while missing rows below are reported one
        // by one, so a single run lists every gap.
        ASSERT_TRUE(dictionary.success) << code;
        for (const std::string& key : keys) EXPECT_EQ(dictionary.dictionary.count(key), 1u) << code << " has no text for '" << key << "'";
    }
}

TEST_F(GameLanguagesTest, TheDevelopersLanguageChoiceSwitchesEveryLabelAtOnceAndLastsTheRun) {
    boot("en-US");
    ControlPanelController& panel = controlPanel();
    std::vector<std::string> codes = ControlPanelController::languageCodes();
    // The developer list is the debug languages followed by three bare language codes, checked in
    // order on the next line.
    ASSERT_EQ(codes.size(), Tovik::Localization::debugLanguages.size() + 3);
    EXPECT_THAT(std::vector<std::string>(codes.end() - 3, codes.end()), ElementsAre("en", "tr", "nl"));
    engine::Dropdown& dropdown = *panel.languageDropdown;
    ASSERT_EQ(dropdown.options().size(), codes.size());
    // The dropdown's value is an index into `codes`, so the two lists must keep the same order and
    // length.
    EXPECT_EQ(codes[static_cast<std::size_t>(dropdown.value())], "en");  // en-US is shown as its language's file
    EXPECT_EQ(dropdown.captionText()->text(), "en");

    // A code that is not in the list gives codes.size(), one past the last option, so use it only
    // with codes known to be there.
    const auto index = [&](const std::string& code) { return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin()); };
    dropdown.setValue(index("ja-JP"));
    // No frame runs between the choice and these checks: the labels must change within setValue
    // itself.
    EXPECT_EQ(Tovik::Localization::countryCode(), "ja-JP");
    EXPECT_EQ(log.count("[Localization::languageCountryCode] Code: ja-JP"), 1);
    EXPECT_EQ(goToWar().text(), "いざ出陣！");
    EXPECT_EQ(panel.levelText->text(), "レベル: 0");
    EXPECT_EQ(dropdown.captionText()->text(), "ja-JP");
    // A label that starts later (the victory band shows only after a win) starts in the new language.
    engine::Text& victory = textAt("Victory Panel/Band/Label");
    // Two parents up from the label, past Band, is Victory Panel. Switching it on by hand starts
    // the label without playing a battle to its end.
    victory.gameObject().transform().parent()->parent()->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(victory.text(), "勝利！");

    // The next-language arrow steps on; a test code without a table brings back the English keys.
    dropdown.setValue(index("as-QQ"));
    EXPECT_EQ(goToWar().text(), "GO TO WAR");
    // The victory label is active by now, so it has to follow a later switch like the others.
    EXPECT_EQ(victory.text(), "VICTORY");
    engine::Button& next = *panel.languageButtons.at(1).button;
    next.onClick().emit();
    // Stepping on from as-QQ reaches the bare codes at the end of the list: the first press gives
    // en, the second tr.
    EXPECT_EQ(dropdown.captionText()->text(), "en");
    next.onClick().emit();
    // A bare code has no region, so the country code ends in its dash.
    EXPECT_EQ(Tovik::Localization::countryCode(), "tr-");
    EXPECT_EQ(goToWar().text(), "SAVAŞA GİR");

    // A reload of the scene (the panel's save reset) keeps the run's language.
    panel.resetSave();
    // The reloaded scene needs the same 2.5 s before its go-to-war button shows.
    frames(150);
    EXPECT_EQ(goToWar().text(), "SAVAŞA GİR");
}

}  // namespace
