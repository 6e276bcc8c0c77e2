// The settings panel on the shipped game scene, headless: pressed through the event system as a finger
// presses it, its sound switch read back from the save file and heard on the dispatcher, a restart on the
// same data directory, the ways it closes, its absence from battles, and where it sits on a portrait
// phone and a landscape screen.
#include "tests/game/hud/SettingsPanelParts.h"

#include "game/app/GameContent.h"
#include "game/battle/GameManager.h"
#include "game/data/DataSO.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/sim/BotPlayer.h"

#include "framework/core/Dispatcher.h"
#include "framework/haptics/HapticManager.h"
#include "framework/core/EventHandler.h"
#include "framework/core/TovikConstants.h"
#include "framework/persistence/BaseDatabase.h"
#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/AndroidDevice.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using settings_test::SettingsPanelParts;
using testing::ElementsAre;

// One frame of game time. The frame counts below follow from it: 60 frames are a second and 150
// are 2.5 s.
constexpr double STEP = 1.0 / 60.0;

// What the dispatcher told of the sound setting, in order.
std::vector<bool> heard;
// A free function with a file-level list, because the dispatcher's handler is bound to a function
// named at compile time. The list outlives a World, so boot() empties it.
void hearSound(engine::Object*, Tovik::Event<bool>& e) { heard.push_back(e.data()); }

// A box in screen pixels with the origin at the bottom left, so y1 is the top edge. The
// comparisons in overlaps() are strict: boxes that merely share an edge do not overlap.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
    return out << "[" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
}
// Corners 0 and 2 are opposite ones, bottom left and top right. Their world coordinates are used
// as pixels, which holds as long as the canvas is laid out in screen pixels.
ScreenBox boxOf(const engine::GameObject& go) {
    const auto c = engine::rectTransformOf(go)->getWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}
// Where the main camera shows a map half: the box around its bounds' corners.
ScreenBox boxOf(const MapPart& half) {
    const engine::Bounds b = half.gameObject().getComponent<engine::MeshRenderer>()->bounds();
    // Starts inside out, with the minimum above the maximum, so the first corner projected
    // replaces all four limits.
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    // The three low bits of i pick the sign of each axis, which gives the eight corners: i = 5 is
    // binary 101, so x and z are added and y is subtracted. The result encloses the projected
    // bounds and can be larger than the visible shape, which makes the overlap check stricter, not
    // looser.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = b.center + glm::vec3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                                      i & 4 ? b.extents.z : -b.extents.z);
        const glm::vec3 s = engine::Camera::main()->worldToScreenPoint(corner);
        box = {std::min(box.x0, s.x), std::min(box.y0, s.y), std::max(box.x1, s.x), std::max(box.y1, s.y)};
    }
    return box;
}

class SettingsPanelTest : public ::testing::Test {
protected:
    SettingsPanelTest() {
        // The test's name and the process id keep tests that run side by side from sharing a save.
        // The directory is emptied first, since a process id can come round again and leave an old
        // save in place, and the tests of a first launch need none.
        dataDir = fs::temp_directory_path() /
                  ("borderline-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        // Must come before the first boot, as the game would otherwise look for its save in the
        // real data directory.
        engine::DataDirectory::setOverride(dataDir);
        registerGameTypes();
    }
    ~SettingsPanelTest() override {
        // The order matters: the bot goes before the World it plays in, and the World goes before
        // the override is lifted, so no part of the game runs against the real data directory. The
        // files are removed once nothing can use them.
        bot.reset();
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    // The game as an app starts it, on this test's data directory; any run before it is over first. The
    // recorder registers before the first frame, as the sound's own listener does in its onEnable.
    void boot(int width = 540, int height = 960) {
        bot.reset();
        // Destroyed explicitly, because assigning the new World directly would construct it while
        // the old one was still alive.
        world.reset();
        world = std::make_unique<engine::World>();
        // The size is set before the scene is loaded, so the layout and the camera start out with
        // it.
        engine::Screen::setSize(width, height);
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
        world->setBuildList(gameBuildList(content));
        world->loadScene(0);
        checkGameStartup();
        // Drops what an earlier run in the same test was told, so after a restart the list holds
        // only this run's news. The listener is added again because each boot has a new World.
        heard.clear();
        Tovik::Dispatcher::instance()->add<bool>(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED,
                                                 Tovik::EventHandler<bool>::bind<&hearSound>());
        // The parts are pointers into the scene just loaded. Those found before a boot are not
        // valid after it, so tests go through this member and keep no copies.
        parts = SettingsPanelParts::find();
    }
    // Past the 2 s after which the map view shows its go-to-war button; the camera is on the map by then.
    void bootOnTheMap(int width = 540, int height = 960) {
        boot(width, height);
        // 150 frames are 2.5 s, half a second past the button's return.
        frames(150);
    }

    // The bot, when there is one, thinks before each frame, so what it decides can go into the
    // frame about to run. With no bot the frames simply pass.
    void frames(std::uint64_t n) {
        engine::HeadlessDriver driver(*world, STEP);
        for (std::uint64_t i = 0; i < n; ++i) {
            if (bot) bot->think();
            driver.runFrames(1);
        }
    }
    // Runs a frame before it first asks, so a condition that already holds still costs one frame.
    // False means the limit was used up, and callers assert on the result to keep a stuck game
    // from looping forever.
    bool framesUntil(const std::function<bool()>& done, std::uint64_t most) {
        for (std::uint64_t i = 0; i < most; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    void clickAt(glm::vec2 point) {
        // With N as the next frame, the click is scheduled for N + 1 and the frames N to N + 2 are
        // run, so its effect can be checked as soon as this returns. pressKey works the same way.
        input->click(input->nextFrame() + 1, point);
        frames(3);
    }
    void click(const engine::GameObject& go) { clickAt(SettingsPanelParts::centreOf(go)); }
    void pressKey(engine::KeyCode key) {
        input->keyPress(input->nextFrame() + 1, key);
        frames(3);
    }

    // The record in memory, as opposed to savedFlag(), which reads the disk. A record of another
    // type makes the reference cast throw.
    static DataSO& record() { return dynamic_cast<DataSO&>(*Tovik::BaseDatabase::instance()->getDatabaseSO()); }
    std::optional<bool> savedSound() const { return savedFlag("sound"); }
    // Decodes the save file itself instead of asking the game, so a change that was only made in
    // memory is caught. A missing file gives an empty optional, which equals neither true nor
    // false and so fails either comparison. A missing name throws.
    std::optional<bool> savedFlag(const char* name) const {
        std::string bytes;
        if (!engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes)) return std::nullopt;
        return nlohmann::json::parse(Tovik::SaveFileCodec::decode(bytes)).at(name).get<bool>();
    }
    static bool hapticsActive() { return Tovik::HapticManager::instance()->isActive(); }
    // Searches by the name the bot also uses, with hidden buttons included, since the button is
    // switched off for part of the flow.
    static engine::GameObject& goToWar() {
        for (engine::Button* b : engine::findObjectsOfType<engine::Button>(true))
            if (b->gameObject().name() == BotPlayer::GO_TO_WAR_BUTTON) return b->gameObject();
        throw std::logic_error("[SettingsPanelTest::goToWar] The HUD has no go-to-war button.");
    }
    // Asks both the panel's own state and whether the card is really shown, so a panel that
    // believes itself open with its card hidden counts as closed.
    bool isOpen() const { return parts.panel->isOpen() && parts.card->activeInHierarchy(); }
    // Collects the errors logged since the fixture was made, so after a restart it covers the
    // earlier runs of the test too.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.lines())
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // Declared before the World so that it is built first and destroyed last, and captures what is
    // logged in between.
    engine::LogCapture log;
    fs::path dataDir;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::ScriptedInputDriver> input;
    std::optional<BotPlayer> bot;
    SettingsPanelParts parts;
};

TEST_F(SettingsPanelTest, TheFirstFrameTellsTheSavedSoundOnceAndTheMapShowsOnlyTheGear) {
    boot();
    // boot() loads the scene without running a frame, which is why the list can be checked before
    // and after the first one.
    EXPECT_TRUE(heard.empty()) << "nothing is told before the first frame";
    frames(1);
    EXPECT_THAT(heard, ElementsAre(true)) << "a first launch has sound on";
    // Two more seconds of frames would fill the list with repeats if the setting were told on each
    // frame.
    frames(120);
    EXPECT_THAT(heard, ElementsAre(true)) << "told once, not every frame";
    EXPECT_TRUE(parts.gear->activeInHierarchy());
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, TheSwitchSavesEachChangeAndTellsItWithTheNewValue) {
    bootOnTheMap();
    click(*parts.gear);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(parts.soundSwitch->isOn());
    EXPECT_EQ(parts.switchWord->text(), "ON");
    EXPECT_TRUE(parts.switchFill->enabled());
    EXPECT_EQ(parts.knob->anchorMin().x, 1.0f) << "on: the knob at the right end";

    // One press is followed through each place it must reach: the dispatcher, the record, the file
    // and the look of the switch. The file is read right after the click, with no other save in
    // between.
    click(parts.soundSwitch->gameObject());
    EXPECT_THAT(heard, ElementsAre(true, false));
    EXPECT_FALSE(record().sound);
    EXPECT_EQ(savedSound(), false) << "saved at once, not at the next save of the game";
    EXPECT_EQ(parts.switchWord->text(), "OFF");
    EXPECT_FALSE(parts.switchFill->enabled());
    EXPECT_EQ(parts.knob->anchorMin().x, 0.0f) << "off: the knob at the left end";
    EXPECT_TRUE(isOpen()) << "the switch leaves the panel open";

    click(parts.soundSwitch->gameObject());
    EXPECT_THAT(heard, ElementsAre(true, false, true));
    EXPECT_TRUE(record().sound);
    EXPECT_EQ(savedSound(), true);
    EXPECT_EQ(parts.switchWord->text(), "ON");

    // Setting what the record holds already is no change: nothing saved or told.
    parts.panel->setSound(true);
    EXPECT_THAT(heard, ElementsAre(true, false, true));
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, ARestartTellsTheSavedChoiceAndTheSwitchShowsIt) {
    bootOnTheMap();
    click(*parts.gear);
    click(parts.soundSwitch->gameObject());
    // An assertion, because the restart below would prove nothing if the choice had not reached
    // the disk.
    ASSERT_EQ(savedSound(), false);

    boot();  // a new World on the same data directory
    frames(1);
    // The list was emptied by boot(), so its single entry comes from the new run and shows the
    // saved value, not the default of true.
    EXPECT_THAT(heard, ElementsAre(false));
    EXPECT_FALSE(record().sound);
    frames(150);
    click(*parts.gear);
    ASSERT_TRUE(isOpen());
    EXPECT_FALSE(parts.soundSwitch->isOn());
    EXPECT_EQ(parts.switchWord->text(), "OFF");

    // And back on, across one more restart.
    click(parts.soundSwitch->gameObject());
    // Here only the first frame matters: the setting must be told from the save without the panel
    // being opened.
    boot();
    frames(1);
    EXPECT_THAT(heard, ElementsAre(true));
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, TheHapticsSwitchSavesTheRecordsFlagAndSetsTheHapticManager) {
    bootOnTheMap();
    EXPECT_TRUE(hapticsActive()) << "a first launch is felt";
    click(*parts.gear);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(parts.hapticSwitch->isOn());
    EXPECT_EQ(parts.hapticWord->text(), "ON");
    EXPECT_FALSE(boxOf(parts.hapticSwitch->gameObject()).overlaps(boxOf(parts.soundSwitch->gameObject())))
        << "the rows are laid out one under the other as soon as the panel opens";

    click(parts.hapticSwitch->gameObject());
    // The record keeps this flag the other way round from the switch: switch off means
    // disableHaptic is true and the manager inactive, while switch on means false and active. The
    // sound flag has the same sense as its switch.
    EXPECT_TRUE(record().disableHaptic);
    EXPECT_EQ(savedFlag("disableHaptic"), true) << "saved at once";
    EXPECT_FALSE(hapticsActive());
    EXPECT_EQ(parts.hapticWord->text(), "OFF");
    EXPECT_EQ(parts.hapticKnob->anchorMin().x, 0.0f) << "off: the knob at the left end";
    EXPECT_TRUE(record().sound) << "the sound row is another setting";
    EXPECT_THAT(heard, ElementsAre(true)) << "the haptics row tells nothing of the sound";
    // The count is compared with the one just before the call, so vibrations recorded earlier in
    // the test do not matter.
    const std::size_t before = engine::android::AndroidDevice::current().vibrations().size();
    Tovik::HapticManager::Feedback(Tovik::HapticFeedbackType::FeedbackHeavy);
    EXPECT_EQ(engine::android::AndroidDevice::current().vibrations().size(), before) << "switched off, nothing is felt";

    click(parts.hapticSwitch->gameObject());
    EXPECT_FALSE(record().disableHaptic);
    EXPECT_EQ(savedFlag("disableHaptic"), false);
    EXPECT_TRUE(hapticsActive());
    EXPECT_EQ(parts.hapticWord->text(), "ON");
    EXPECT_EQ(parts.hapticKnob->anchorMin().x, 1.0f);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, ARestartKeepsTheHapticsChoiceOnTheManagerAndTheSwitch) {
    bootOnTheMap();
    click(*parts.gear);
    click(parts.hapticSwitch->gameObject());
    ASSERT_EQ(savedFlag("disableHaptic"), true);

    boot();  // a new World on the same data directory
    frames(1);
    // Checked before the panel is opened, so the manager must have taken the choice from the save
    // at start and not from the switch.
    EXPECT_FALSE(hapticsActive());
    frames(150);
    click(*parts.gear);
    ASSERT_TRUE(isOpen());
    EXPECT_FALSE(parts.hapticSwitch->isOn());
    EXPECT_EQ(parts.hapticWord->text(), "OFF");
    EXPECT_TRUE(parts.soundSwitch->isOn());

    click(parts.hapticSwitch->gameObject());
    boot();
    frames(1);
    EXPECT_TRUE(hapticsActive());
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, ItClosesByItsButtonThePressOutsideTheGearAndEscapeButNotByAPressOnTheCard) {
    bootOnTheMap();
    // Each way looks up its target when it runs, not when the table is built, so the press lands
    // where the control is at that moment.
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"close button", [&] { click(*parts.close); }},
        {"a press on the go-to-war button, outside the card", [&] { click(goToWar()); }},
        {"a press on the sea in the bottom-left corner", [&] { clickAt({20, 20}); }},
        {"the gear again", [&] { click(*parts.gear); }},
        {"Escape", [&] { pressKey(engine::KeyCode::Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        click(*parts.gear);
        ASSERT_TRUE(isOpen());
        // Shows that the card stops the press from reaching whatever closes the panel around it.
        click(*parts.title);  // the card itself takes presses without closing
        EXPECT_TRUE(isOpen());
        way.close();
        EXPECT_FALSE(isOpen());
        // A press that got through to the go-to-war button would change the state; ten frames give
        // it time to show.
        frames(10);
        EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW) << "the press that closes the panel starts no battle";
    }
    // Escape with the panel shut leaves it shut (it asks whether to quit, and Escape again takes that
    // away); the gear opens it again.
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(isOpen());
    // Takes the quit question away again so that it does not lie over the gear for the next click.
    pressKey(engine::KeyCode::Escape);
    click(*parts.gear);
    EXPECT_TRUE(isOpen());
    EXPECT_THAT(heard, ElementsAre(true)) << "opening and closing change no setting";
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(SettingsPanelTest, ABattleClosesThePanelAndHidesTheGearUntilTheMapIsBack) {
    bootOnTheMap();
    click(*parts.gear);
    ASSERT_TRUE(isOpen());
    GameManager::setGameState(GameState::BATTLE_ARENA);  // what the go-to-war button does
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(parts.gear->activeInHierarchy());
    // open() reports a refusal by returning false, and the card must stay shut after a direct call
    // as well, not just because the gear is hidden.
    EXPECT_FALSE(parts.panel->open()) << "it never opens in a battle";
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(isOpen());

    // The bot plays the battle out; the map comes back with the gear, and the panel opens again.
    bot.emplace(input, BotSettings{.skill = 0.6, .idle = false, .seed = 1});
    // 60 * 60 frames allow the battle one minute, count-down included. The bot's seed is fixed, so
    // its own choices do not vary from run to run.
    ASSERT_TRUE(framesUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 60 * 60));
    EXPECT_FALSE(parts.gear->activeInHierarchy());
    // The bot is gone before the map returns, so none of its input mixes with the click on the
    // gear.
    bot.reset();
    // At most 5 s of frames, while the return itself takes only about one.
    ASSERT_TRUE(framesUntil([] { return GameManager::gameState() == GameState::MAP_VIEW; }, 5 * 60));
    EXPECT_TRUE(parts.gear->activeInHierarchy());
    click(*parts.gear);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

// A finger is about 9 mm, some 50 to 60 pixels on a phone: the gear and the panel's controls are at least
// that, on the screen, clear of the go-to-war button and of the lands nearest the player.
TEST_F(SettingsPanelTest, ThePanelFitsAPortraitPhoneAndALandscapeScreenClearOfTheButtonAndTheFirstLands) {
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1280, 720}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Boots anew for each size, so the layout is tested as the game starts on such a screen
        // and not after a resize.
        bootOnTheMap(screen.width, screen.height);
        click(*parts.gear);
        ASSERT_TRUE(isOpen());
        const ScreenBox whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        // Measured with the panel open, since the card has its place on the screen only then.
        const ScreenBox gear = boxOf(*parts.gear), card = boxOf(*parts.card), button = boxOf(goToWar());
        for (const auto& [name, box] : {std::pair{"gear", gear}, std::pair{"card", card}}) {
            EXPECT_GE(box.x0, 0) << name << " " << box;
            EXPECT_GE(box.y0, 0) << name << " " << box;
            EXPECT_LE(box.x1, whole.x1) << name << " " << box;
            EXPECT_LE(box.y1, whole.y1) << name << " " << box;
            EXPECT_FALSE(box.overlaps(button)) << name << " " << box << " covers the go-to-war button " << button;
        }
        EXPECT_FALSE(gear.overlaps(card));
        // The gear's top edge must lie in the upper twentieth of the screen: above 912 on the
        // 960-high phone and above 684 on the 720-high screen. The right edge is held to the same
        // share of the width.
        EXPECT_GT(gear.y1, whole.y1 * 0.95f) << "the gear sits in the top right corner " << gear;
        EXPECT_GT(gear.x1, whole.x1 * 0.95f) << "the gear sits in the top right corner " << gear;
        for (const engine::GameObject* control :
             {parts.gear, parts.close, &parts.soundSwitch->gameObject(), &parts.hapticSwitch->gameObject()}) {
            const ScreenBox box = boxOf(*control);
            // The shorter side decides, so a wide but flat control fails even if its area is
            // large.
            EXPECT_GE(std::min(box.width(), box.height()), 50.0f) << control->name() << " " << box;
        }
        LevelHandler* continent = LevelManager::instance()->currentLevelHandler();
        ASSERT_NE(continent, nullptr);
        // Asserted because the loop below indexes lands 0 and 1 directly.
        ASSERT_GE(continent->landCount(), 2);
        for (int land = 0; land < 2; ++land)  // the first row: two lands abreast
            for (const MapPart* half : {continent->levelItems()[land]->myPart(), continent->levelItems()[land]->enemyPart()}) {
                // The halves are projected through the main camera, which puts them in the same
                // pixels as the card. This relies on the camera having reached the map, which
                // bootOnTheMap() waits for.
                const ScreenBox shown = boxOf(*half);
                EXPECT_FALSE(card.overlaps(shown)) << "land " << land << " " << half->gameObject().name() << " at " << shown
                                                   << " lies under the card " << card;
            }
    }
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

}  // namespace
