// The back key and the pause on the shipped game: Escape during the fight stops time and opens the
// pause; Resume and Escape give the time back as it was; Restart plays the land again without a loss;
// Settings opens over the pause and Escape closes only it; on the map Escape asks whether to quit.
#include "tests/game/hud/EndingsTestSupport.h"

#include "game/battle/AIController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GroupController.h"
#include "game/map/hud/UIBackNavigation.h"
#include "game/map/hud/UIPausePanel.h"
#include "game/map/hud/UIQuitQuestion.h"
#include "game/map/hud/UISettingsPanel.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <vector>

namespace endings_test {
namespace {

using engine::KeyCode;

// Looks the panel up again on each call, so it belongs to the game the current test has booted.
// The result is dereferenced unchecked: the scene must hold such a panel, open or not.
UIPausePanel& pausePanel() { return *engine::findObjectOfType<UIPausePanel>(true); }
UISettingsPanel& settingsPanel() { return *engine::findObjectOfType<UISettingsPanel>(true); }
UIQuitQuestion& quitQuestion() { return *engine::findObjectOfType<UIQuitQuestion>(true); }

// A group of the given side thrown across the arena, so that something moves.
ControlGroup& throwA(GroupType side) {
    // Entries can be empty references, hence the check before the side is read. The first group of
    // the side is taken and gets its velocity directly, without a drag: the player's group moves
    // toward +z and the opponent's toward -z, at 30 units per second.
    for (const auto& ref : continent().currentLevelItem()->groups())
        if (ref && ref->groupType() == side) {
            ref->getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, side == GroupType::Player ? 30.0f : -30.0f});
            return *ref;
        }
    // A side without groups ends the test with an error here, as there is no group to return a
    // reference to.
    throw std::logic_error("[UIPausePanelTest::throwA] no group on that side");
}

TEST(PauseScreen, EscapeStopsTheFightAndResumeGivesBackTheTimeScaleItHad) {
    game_test::HeadlessGame game("pause-time");
    ASSERT_TRUE(game.startBattle());
    // The second pass starts from a scale of 0.5, so a resume that simply set the scale to 1 would
    // pass the first round and fail this one.
    for (float before : {1.0f, 0.5f}) {
        SCOPED_TRACE(before);
        engine::Time::setTimeScale(before);
        ControlGroup& group = throwA(GroupType::Player);
        // Two frames before the pause put the thrown group in motion, so its standing still later
        // means something.
        game.runFrames(2);
        pressKey(game, KeyCode::Escape);
        ASSERT_TRUE(pausePanel().isPaused());
        EXPECT_TRUE(objectNamed("Pause").getComponent<UIPausePanel>() != nullptr);
        EXPECT_TRUE(childNamed("Pause", "Card").activeInHierarchy());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(GameManager::gameState(), GameState::PLAYING);
        EXPECT_FALSE(engine::findObjectOfType<GroupController>(true)->enabled()) << "no drag under the pause";
        // Place and game time are taken after the pause has begun. The 3 seconds that follow are
        // counted in driven frames, not in game time, which must not advance at all.
        const glm::vec3 at = group.transform().position();
        const double gameTime = engine::Time::time();
        game.runSeconds(3.0);
        EXPECT_LT(glm::distance(group.transform().position(), at), 1e-4f) << "the thrown group stands still";
        EXPECT_DOUBLE_EQ(engine::Time::time(), gameTime);
        EXPECT_FLOAT_EQ(engine::rectTransformOf(childNamed("Pause", "Card"))->localScale().x, 1.0f) << "its pop-in ran on unscaled time";

        tap(game, childNamed("Pause", "Resume"));
        EXPECT_FALSE(pausePanel().isPaused());
        EXPECT_FALSE(childNamed("Pause", "Card").activeInHierarchy());
        EXPECT_EQ(engine::Time::timeScale(), before);
        EXPECT_TRUE(engine::findObjectOfType<GroupController>(true)->enabled());
        // In the second pass half a second of frames is only a quarter of a second of game time,
        // still plenty for a group thrown at 30 units per second to cover 0.1.
        game.runSeconds(0.5);
        EXPECT_GT(glm::distance(group.transform().position(), at), 0.1f) << "the fight goes on";
    }
    // The loop ends with the scale at 0.5, so it is put back to normal before the game is torn
    // down.
    engine::Time::setTimeScale(1.0f);
}

TEST(PauseScreen, TheOpponentWaitsOutThePauseToo) {
    game_test::HeadlessGame game("pause-opponent");
    reachLand(game, 1);
    ASSERT_TRUE(game.startBattle());
    AIController& opponent = *engine::findObjectOfType<AIController>();
    // Pause on the frame of the opponent's throw: its pause before the next pick, then its aim, lie ahead.
    const int before = opponent.throwCount();
    // Steps one frame at a time so the loop stops on the very frame of the throw. The limit of
    // 1200 frames is 20 seconds at 60 frames per second, and running into it fails the assertion
    // below.
    for (int i = 0; i < 60 * 20 && opponent.throwCount() == before; ++i) game.runFrames(1);
    ASSERT_EQ(opponent.throwCount(), before + 1);
    ASSERT_TRUE(pausePanel().pause());
    // If the opponent's timers ran on under the pause, these 10 seconds would use up its wait and
    // either bring a throw now or one too early after the resume.
    game.runSeconds(10.0);
    EXPECT_EQ(opponent.throwCount(), before + 1) << "no throw under the pause";
    pausePanel().resume();
    int frames = 0;
    // Also stops when the fight ends, since no further throw would come then. The count assertion
    // after the loop tells that case from a real second throw.
    while (frames < 60 * 20 && opponent.throwCount() == before + 1 && GameManager::gameState() == GameState::PLAYING) {
        game.runFrames(1);
        ++frames;
    }
    ASSERT_EQ(opponent.throwCount(), before + 2) << "it throws again once the fight goes on";
    // Frames become seconds at 60 per second, so a wait and aim of 2 s together would need at
    // least 117 frames. The 0.05 s of slack is three frames.
    EXPECT_GE(frames / 60.0, opponent.getDelayToSelect() + opponent.getDelayToThrow() - 0.05)
        << "the whole wait and aim are still ahead after the pause";
}

TEST(PauseScreen, RestartPlaysTheLandAgainFromItsStartWithoutALoss) {
    game_test::HeadlessGame game("pause-restart");
    reachLand(game, 1);
    ASSERT_TRUE(game.startBattle());
    LevelItem& land = *continent().currentLevelItem();
    // A copy taken before anything moves, so the comparison after the restart does not depend on
    // what the land holds by then.
    const std::vector<glm::vec3> start = land.savedGroupPositions();
    // Gives the restart something to undo: without the throw the position and velocity checks
    // would prove little.
    throwA(GroupType::Player);
    game.runSeconds(1.0);
    std::vector<GameState> states;
    ASSERT_TRUE(pausePanel().pause());
    tap(game, childNamed("Pause", "Restart"));
    EXPECT_FALSE(pausePanel().isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA) << "a fresh count-down";
    EXPECT_EQ(GameManager::winningTeam, Teams::NONE);
    // Groups and saved positions are matched by index, so the check relies on both lists keeping
    // the same order across the restart.
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_LT(glm::distance(land.groups()[i]->transform().position(), start[i]), 0.05f) << "group " << i << " back at its place";
        EXPECT_LT(glm::length(land.groups()[i]->getComponent<engine::Rigidbody>()->velocity()), 1e-3f);
    }
    // Reads the file back over the record in memory, so the next check sees what was saved and not
    // merely what the game holds.
    Tovik::BaseDatabase::instance()->loadGame();
    EXPECT_EQ(record().landId, 1) << "no loss counted, nothing saved";
    EXPECT_EQ(continent().landId, 1);
    EXPECT_EQ(continent().currentLevelItem(), &land);
    // The count-down shows 3, 2, 1 and START for about a second each, so play has begun after 4.2
    // s.
    game.runSeconds(4.2);
    EXPECT_EQ(GameManager::gameState(), GameState::PLAYING) << "the land is fought again";
}

TEST(PauseScreen, SettingsOpenOverThePauseAndEscapeClosesOnePanelAtATime) {
    game_test::HeadlessGame game("pause-settings");
    ASSERT_TRUE(game.startBattle());
    pressKey(game, KeyCode::Escape);
    ASSERT_TRUE(pausePanel().isPaused());
    tap(game, childNamed("Pause", "Settings"));
    EXPECT_TRUE(settingsPanel().isOpen());
    // Both panels are open here. The key must reach only the upper one, and the second press then
    // closes the pause and gives the time scale back.
    pressKey(game, KeyCode::Escape);
    EXPECT_FALSE(settingsPanel().isOpen());
    EXPECT_TRUE(pausePanel().isPaused()) << "one press, one panel";
    pressKey(game, KeyCode::Escape);
    EXPECT_FALSE(pausePanel().isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(PauseScreen, OnTheMapEscapeAsksWhetherToQuitAndYesQuits) {
    game_test::HeadlessGame game("quit-question");
    game.runSeconds(2.5);
    ASSERT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    pressKey(game, KeyCode::Escape);
    EXPECT_TRUE(quitQuestion().isOpen());
    EXPECT_FALSE(pausePanel().isPaused()) << "no pause on the map";
    pressKey(game, KeyCode::Escape);
    EXPECT_FALSE(quitQuestion().isOpen()) << "Escape again closes it";
    // The question has to be asked afresh for No and again for Yes, as each earlier answer or key
    // press has closed it.
    pressKey(game, KeyCode::Escape);
    tap(game, childNamed("Quit Question", "No"));
    EXPECT_FALSE(quitQuestion().isOpen());
    EXPECT_FALSE(game.world().quitRequested());
    pressKey(game, KeyCode::Escape);
    tap(game, childNamed("Quit Question", "Yes"));
    // The test reads the request on the world, which does not end the process it runs in.
    EXPECT_TRUE(game.world().quitRequested());
}

TEST(PauseScreen, OverTheGameOverPanelTheQuestionComesOnTopAndTakesThePress) {
    game_test::HeadlessGame game("quit-over-game-over");
    // Land 0 of continent 1 is a continent's first land, so a defeat has no earlier land to fall
    // back to and leads to the game-over panel, which is up 2.5 s after the end.
    restoreAt(game, 1, 0);
    ASSERT_TRUE(game.startBattle());
    endBattle(Teams::ENEMY);
    game.runSeconds(2.5);
    ASSERT_TRUE(objectNamed("Game Over").activeSelf());
    pressKey(game, KeyCode::Escape);
    ASSERT_TRUE(quitQuestion().isOpen());
    // The tap goes through the event system at No's place on the screen, so it also tests which of
    // the two open panels receives it.
    tap(game, childNamed("Quit Question", "No"));
    EXPECT_FALSE(quitQuestion().isOpen()) << "the press reached No, not the game-over panel under it";
    EXPECT_TRUE(objectNamed("Game Over").activeSelf()) << "the replay is still there";
}

TEST(PauseScreen, EscapeDuringTheCountDownOrABattlesEndDoesNothing) {
    game_test::HeadlessGame game("back-elsewhere");
    game.runSeconds(2.5);
    auto* back = engine::findObjectOfType<UIBackNavigation>();
    ASSERT_NE(back, nullptr);
    // Setting the state directly starts the count-down as the go-to-war button would. Calling
    // back() instead of pressing Escape lets the test read which action was chosen.
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_EQ(back->back(), UIBackNavigation::Action::None);
    game.runSeconds(4.2);
    ASSERT_EQ(GameManager::gameState(), GameState::PLAYING);
    endBattle(Teams::PLAYER);
    // Asked before another frame runs, so the battle has ended but the map view has not come back
    // yet; there, Escape would ask whether to quit.
    EXPECT_EQ(back->back(), UIBackNavigation::Action::None);
    EXPECT_FALSE(pausePanel().isPaused());
    EXPECT_FALSE(quitQuestion().isOpen());
}

}  // namespace
}  // namespace endings_test
