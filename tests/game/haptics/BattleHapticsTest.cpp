// What the player feels in a battle of the shipped game, headless with the simulator's bot: read where
// it leaves the game, at the modelled phone's motor (API 30: light is prebaked effect 1, medium 2,
// heavy 5; victory and defeat the success and error waveforms).
#include "game/app/GameContent.h"
#include "game/battle/GameManager.h"
#include "game/haptics/GameHaptics.h"
#include "game/map/hud/UISettingsPanel.h"
#include "game/sim/BotPlayer.h"

#include "framework/haptics/HapticManager.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/AndroidDevice.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::android::AndroidDevice;
using engine::android::Vibration;

// Runs whole battles without a window and compares the vibrations that the modelled Android device
// has recorded with the texts below. boot builds a fresh world from the game content,
// playOneBattle lets a bot drive the scripted input frame by frame, and played turns the device's
// record into texts in the order they were felt. The tests then count those texts or check their
// order. boot has to come before playOneBattle, which uses the world and the input driver made
// there.
const std::string LIGHT = "predefined EFFECT_DOUBLE_CLICK (1)";
const std::string MEDIUM = "predefined EFFECT_TICK (2)";
const std::string HEAVY = "predefined EFFECT_HEAVY_CLICK (5)";
const std::string SUCCESS = "waveform 25, 125, 25 ms at amplitudes 50, 0, 50, once";
const std::string ERROR = "waveform 25, 75, 25, 75, 25, 75, 25 ms at amplitudes 50, 0, 50, 0, 50, 0, 250, once";

class BattleHapticsTest : public ::testing::Test {
protected:
    BattleHapticsTest() {
        // The running test's name is part of the path, so two tests of this fixture running side
        // by side do not share saved data.
        dataDir = fs::temp_directory_path() /
                  ("borderline-haptics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run never reaches the destructor, so what it left behind is removed before
        // the directory is made anew.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        // The override is in place before boot makes a world, so the settings a test saves land in
        // this directory.
        engine::DataDirectory::setOverride(dataDir);
        registerGameTypes();
    }
    ~BattleHapticsTest() override {
        // The world goes first, while its data directory still exists and is still the one in
        // force; anything it does on the way down then meets the same paths as before.
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    void boot() {
        // Without this reset the assignment below would build the new world while the old one was
        // still alive. The data directory is left alone, which is what lets a second boot act as a
        // restart on the same save.
        world.reset();
        // Seeding before the world exists gives scene loading and the battle the same random
        // numbers on each run.
        engine::Random::setSeed(1);
        world = std::make_unique<engine::World>();
        engine::Screen::setSize(540, 960);
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        world->moduleOrAdd<engine::RenderModule>().setDrawing(false);
        engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
        world->setBuildList(gameBuildList(content));
        world->loadScene(0);
        // One frame lets the scene do its first-frame work. The restart test depends on it,
        // because the saved haptics choice has to have reached the manager when boot returns.
        engine::HeadlessDriver(*world).runFrames(1);
    }

    // The bot plays until the battle has ended (or `seconds` pass); what the motor played, in order.
    std::vector<std::string> playOneBattle(bool idle, double seconds = 400.0) {
        BotPlayer bot(input, BotSettings{.skill = 0.6, .idle = idle, .seed = 1});
        engine::HeadlessDriver frames(*world);
        // Sixty frames count as one second, so the default of 400 seconds allows 24000 frames. The
        // limit also ends battles that nobody wins, such as the idle one.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            // The bot acts before the frame runs, so that frame can already read its input.
            bot.think();
            frames.runFrames(1);
            if (GameManager::gameState() == GameState::END_GAME) {
                // The extra three seconds catch vibrations that come with the end of the battle or
                // shortly after it.
                frames.runSeconds(3.0);
                break;
            }
        }
        return played();
    }

    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const Vibration& v : AndroidDevice::current().vibrations()) out.push_back(v.text());
        return out;
    }
    static long count(const std::vector<std::string>& felt, const std::string& what) {
        return static_cast<long>(std::count(felt.begin(), felt.end(), what));
    }

    fs::path dataDir;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::ScriptedInputDriver> input;
};

TEST_F(BattleHapticsTest, EachPlayerThrowIsAPullThenAThrowTickAndTheVictoryEndsWithTheSuccessPattern) {
    boot();
    const std::vector<std::string> felt = playOneBattle(false);
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER) << "the first land is the tutorial, which the opponent cannot win";
    // back() on an empty vector is undefined behaviour, so an empty list has to stop the test
    // here.
    ASSERT_FALSE(felt.empty());
    EXPECT_EQ(felt.back(), SUCCESS) << testing::PrintToString(felt);
    EXPECT_EQ(count(felt, SUCCESS), 1);
    EXPECT_EQ(count(felt, ERROR), 0);
    EXPECT_GE(count(felt, MEDIUM), 1) << testing::PrintToString(felt);
    // Every throw tick follows the pull that took hold of its group, with nothing of the player's between.
    bool holding = false;
    // The walk has two states. LIGHT, HEAVY, MEDIUM passes, because a heavy tick leaves the state
    // alone; LIGHT, LIGHT fails at the second pull, and a MEDIUM with no pull before it fails at
    // once. A last pull that the end of the battle cuts off is accepted.
    for (const std::string& v : felt) {
        if (v == LIGHT) {
            EXPECT_FALSE(holding) << "two pulls without a throw: " << testing::PrintToString(felt);
            holding = true;
        } else if (v == MEDIUM) {
            EXPECT_TRUE(holding) << "a throw without its pull: " << testing::PrintToString(felt);
            holding = false;
        } else {
            EXPECT_TRUE(v == HEAVY || v == SUCCESS) << v;
        }
    }
}

TEST_F(BattleHapticsTest, AnIdlePlayerFeelsOnlyTheGroupsThatLandOnItsGround) {
    boot();
    // The tutorial land cannot be lost, so the fight runs to the limit; the opponent's throws count.
    const std::vector<std::string> felt = playOneBattle(true, 60.0);
    EXPECT_GE(count(felt, HEAVY), 1) << testing::PrintToString(felt);
    // When the heavy count equals the size of the list, no other kind was felt. An empty list
    // would satisfy this too, as 0 equals 0, which is why at least one heavy tick is required
    // first.
    EXPECT_EQ(count(felt, HEAVY), static_cast<long>(felt.size())) << "no pull, no throw tick: " << testing::PrintToString(felt);
}

TEST_F(BattleHapticsTest, ADefeatEndsWithTheErrorPattern) {
    boot();
    GameManager::setGameState(GameState::BATTLE_ARENA);
    engine::HeadlessDriver(*world).runSeconds(5.0);
    // Taking the vibrations empties the record, so whatever the opening five seconds caused cannot
    // show up in the check below.
    AndroidDevice::current().takeVibrations();
    GameManager::winningTeam = Teams::ENEMY;  // as the scorer writes it before announcing the end
    GameManager::setGameState(GameState::END_GAME);
    // No frame runs between the state change and this check, so the pattern has to be played from
    // within setGameState itself.
    EXPECT_THAT(played(), testing::ElementsAre(ERROR));
}

TEST_F(BattleHapticsTest, WithHapticsSwitchedOffInTheSettingsABattleIsNeverFeltAndARestartKeepsIt) {
    boot();
    auto* panel = engine::findObjectOfType<UISettingsPanel>(true);
    ASSERT_NE(panel, nullptr);
    panel->setHaptics(false);
    // Checked before the restart as well, so that a failure after it points at saving or loading
    // and not at the switch.
    ASSERT_FALSE(Tovik::HapticManager::instance()->isActive());

    boot();  // a new run on the same save
    ASSERT_FALSE(Tovik::HapticManager::instance()->isActive()) << "the saved choice reaches the manager on the first frame";
    EXPECT_THAT(playOneBattle(false), testing::IsEmpty());
    // A battle that never took place would also leave the list empty, so the winner is checked
    // too.
    EXPECT_EQ(GameManager::winningTeam, Teams::PLAYER);
}

// Needs no world: it pins the kind chosen for each moment, while the battles above see the
// device's text for it. The heavy kind of SideChangeAgainstPlayer, for example, is what the idle
// player feels.
TEST(GameHaptics, EachMomentHasItsKind) {
    using Tovik::HapticFeedbackType;
    EXPECT_EQ(GameHaptics::kindOf(HapticFX::Pull), HapticFeedbackType::FeedbackLight);
    EXPECT_EQ(GameHaptics::kindOf(HapticFX::Throw), HapticFeedbackType::FeedbackMedium);
    EXPECT_EQ(GameHaptics::kindOf(HapticFX::SideChangeAgainstPlayer), HapticFeedbackType::FeedbackHeavy);
    EXPECT_EQ(GameHaptics::kindOf(HapticFX::Victory), HapticFeedbackType::FeedbackSuccess);
    EXPECT_EQ(GameHaptics::kindOf(HapticFX::Defeat), HapticFeedbackType::FeedbackError);
}

}  // namespace
