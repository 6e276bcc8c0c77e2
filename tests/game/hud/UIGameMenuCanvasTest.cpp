// The HUD following the game state on a cut-down game scene: the count-down, the score header, the
// go-to-war and replay buttons pressed through the event system, the victory and defeat bands with
// their timeline, the game-over panel and the cooldown ring.
#include "tests/game/hud/HudTestScene.h"

#include "game/map/LevelType.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hud_test {
namespace {

class UIGameMenuCanvasTest : public HudScene {
protected:
    bool active(engine::GameObject& go) const { return go.activeSelf(); }
};

TEST_F(UIGameMenuCanvasTest, StartHidesTheCountDownAndTheScoreHeader) {
    EXPECT_EQ(UIGameMenuCanvas::instance(), hud);
    frames(1);
    EXPECT_FALSE(active(countDown->gameObject()));
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 0.0f);
}

TEST_F(UIGameMenuCanvasTest, BattleArenaCountsDownThreeTwoOneStartThenPlays) {
    frames(1);
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_FALSE(active(*goToWar));
    EXPECT_TRUE(active(countDown->gameObject()));
    EXPECT_EQ(countDown->text(), "3");
    EXPECT_TRUE(hud->countingDown());

    // What shows at the middle of each second, and when play starts.
    struct Step {
        double at;
        const char* text;
    };
    double now = 0.0;
    for (Step s : {Step{0.5, "3"}, Step{1.5, "2"}, Step{2.5, "1"}, Step{3.5, "START"}}) {
        seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(countDown->text(), s.text) << "at " << s.at << " s";
        EXPECT_TRUE(active(countDown->gameObject())) << "at " << s.at << " s";
        EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA) << "at " << s.at << " s";
    }
    seconds(4.1 - now);
    EXPECT_FALSE(active(countDown->gameObject()));
    EXPECT_EQ(GameManager::gameState(), GameState::PLAYING);
    EXPECT_FALSE(hud->countingDown());
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 1.0f);  // faded in over the first second
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(UIGameMenuCanvasTest, ALandSettledDuringTheCountDownIsNotPlayedAfterIt) {
    // A side without groups ends the land during BATTLE_ARENA, and the map moves on before the count ends.
    for (GameState settled : {GameState::END_GAME, GameState::MAP_VIEW}) {
        SCOPED_TRACE(static_cast<int>(settled));
        frames(1);
        GameManager::setGameState(GameState::BATTLE_ARENA);
        seconds(1.0);
        GameManager::setGameState(settled);
        seconds(3.5);
        EXPECT_NE(GameManager::gameState(), GameState::PLAYING) << "the count-down's end starts play only on the arena";
        EXPECT_FALSE(hud->countingDown());
        EXPECT_FALSE(active(countDown->gameObject()));
    }
}

TEST_F(UIGameMenuCanvasTest, ScoreHeaderFadesInAndOutAndASecondFadeRestartsFromItsOwnStart) {
    frames(1);
    hud->scoreHeaderStatus(true);
    seconds(0.5);
    const float halfway = scoreHeader->alpha();
    EXPECT_GT(halfway, 0.5f);  // ease-out: past the middle at half time
    EXPECT_LT(halfway, 1.0f);

    hud->scoreHeaderStatus(false);  // kills the running fade where it stands
    frames(1);
    EXPECT_GT(scoreHeader->alpha(), 0.95f);  // jumped to the new fade's start value, 1
    seconds(1.0);
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 0.0f);
    EXPECT_FALSE(hud->scoreHeaderTweener().isActive());

    GameManager::setGameState(GameState::BATTLE_ARENA);
    seconds(1.05);
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 1.0f);
    GameManager::setGameState(GameState::MAP_VIEW);
    seconds(1.05);
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 0.0f);
}

TEST_F(UIGameMenuCanvasTest, SetStoreShowsCountsAndTheLandsFlagsAndHidesTheHeaderOnTheTutorial) {
    struct Case {
        LevelType type;
        bool headerShown;
    };
    for (Case c : {Case{LevelType::NORMAL, true}, Case{LevelType::TUTORIAL, false}}) {
        LevelManager::levelType = c.type;
        scoreHeaderObject->setActive(!c.headerShown);
        hud->setStore(4, 3);
        EXPECT_EQ(active(*scoreHeaderObject), c.headerShown);
        EXPECT_EQ(playerScore->text(), "4");
        EXPECT_EQ(opponentScore->text(), "3");
        EXPECT_EQ(playerFlag->sprite(), FlagCreator::getFlagSprite(MY_COUNTRY));
        EXPECT_EQ(opponentFlag->sprite(), FlagCreator::getFlagSprite(ENEMY_COUNTRY));
        EXPECT_NE(playerFlag->sprite(), opponentFlag->sprite());
    }

    // The flags are the land's own two countries: after a loss, when the player's half holds the
    // opponent's country, a rematch still shows the player's flag against the opponent's.
    LevelItem& land = *levels->currentLevelHandler()->currentLevelItem();
    setField(*land.myPart(), "_defaultCountry", ENEMY_COUNTRY);
    hud->setStore(0, 12);
    EXPECT_EQ(playerFlag->sprite(), FlagCreator::getFlagSprite(MY_COUNTRY));
    EXPECT_EQ(opponentFlag->sprite(), FlagCreator::getFlagSprite(ENEMY_COUNTRY));
    EXPECT_EQ(opponentScore->text(), "12");
}

TEST_F(UIGameMenuCanvasTest, EndGameShowsTheWinnersBand) {
    struct Case {
        Teams winner;
        bool victoryShown;
        bool defeatShown;
    };
    for (Case c : {Case{Teams::PLAYER, true, false}, Case{Teams::ENEMY, false, true}, Case{Teams::NONE, false, false}}) {
        victory->gameObject().setActive(false);
        defeat->gameObject().setActive(false);
        GameManager::winningTeam = c.winner;
        GameManager::setGameState(GameState::END_GAME);
        EXPECT_EQ(active(victory->gameObject()), c.victoryShown) << static_cast<int>(c.winner);
        EXPECT_EQ(active(defeat->gameObject()), c.defeatShown) << static_cast<int>(c.winner);
    }
}

TEST_F(UIGameMenuCanvasTest, TheBandSlidesInFromTheLeftBouncesAndThePanelHidesAfterAboutTwoSeconds) {
    frames(1);
    const glm::vec3 finalPosition = victoryBand->position();
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);
    EXPECT_FLOAT_EQ(victoryBand->position().x, finalPosition.x - EndGamePanel::SLIDE_DISTANCE);

    seconds(0.05);  // still in the 0.1 s pause
    EXPECT_FLOAT_EQ(victoryBand->position().x, finalPosition.x - EndGamePanel::SLIDE_DISTANCE);
    seconds(0.45);  // half way through the bounce
    const float midway = victoryBand->position().x;
    EXPECT_GT(midway, finalPosition.x - EndGamePanel::SLIDE_DISTANCE);
    EXPECT_LE(midway, finalPosition.x);
    seconds(0.7);   // 1.2 s: in place
    EXPECT_FLOAT_EQ(victoryBand->position().x, finalPosition.x);
    EXPECT_FLOAT_EQ(victoryBand->position().y, finalPosition.y);
    seconds(0.75);  // 1.95 s: still up
    EXPECT_TRUE(active(victory->gameObject()));
    seconds(0.25);  // 2.2 s
    EXPECT_FALSE(active(victory->gameObject()));

    // Shown again, it slides to the same place.
    victory->gameObject().setActive(true);
    seconds(2.3);
    EXPECT_FLOAT_EQ(victoryBand->position().x, finalPosition.x);
    EXPECT_FALSE(active(victory->gameObject()));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(UIGameMenuCanvasTest, TheGoToWarButtonReturnsTwoSecondsAfterMapViewEvenIfTheStateMovedOn) {
    frames(1);
    goToWar->setActive(false);
    hud->onMapViewUIAvtive();
    seconds(1.9);
    EXPECT_FALSE(active(*goToWar));
    GameManager::setGameState(GameState::BATTLE_ARENA);
    seconds(0.2);
    EXPECT_TRUE(active(*goToWar));
}

TEST_F(UIGameMenuCanvasTest, PressingGoToWarStartsTheBattle) {
    frames(1);
    click(*goToWar);
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA);
    EXPECT_FALSE(active(*goToWar));
    EXPECT_TRUE(hud->countingDown());
}

TEST_F(UIGameMenuCanvasTest, GameOverPanelStaysUntilReplayReloadsTheFirstScene) {
    world->setBuildList({{"Game", [](engine::Scene) { engine::GameObject::create("Reloaded"); }}});
    frames(1);
    hud->onGameOver();
    EXPECT_TRUE(active(*gameOver));
    GameManager::setGameState(GameState::MAP_VIEW);
    seconds(3.0);
    EXPECT_TRUE(active(*gameOver));

    engine::Ref<UIGameMenuCanvas> before(hud);
    click(replay->gameObject());
    EXPECT_TRUE(before.empty());  // the old scene is gone with its HUD
    EXPECT_NE(engine::GameObject::find("Reloaded"), nullptr);
}

TEST_F(UIGameMenuCanvasTest, ADelayedButtonFromBeforeAReloadTouchesNothing) {
    world->setBuildList({{"Game", [](engine::Scene) { engine::GameObject::create("Reloaded"); }}});
    frames(1);
    hud->onMapViewUIAvtive();
    ASSERT_GT(engine::Tween::engine().activeCount(), 0u);
    hud->onClick_Replay();
    frames(2);
    EXPECT_EQ(engine::Tween::engine().activeCount(), 0u);  // dropped with the HUD that owned it
    seconds(2.5);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(UIGameMenuCanvasTest, CooldownRingRunsDownCallsBackFadesAndGoes) {
    frames(1);
    int finished = 0;
    UICooldown* ring = hud->getColldownCircle([&] { ++finished; });
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->transform().parent(), &hudObject->transform());
    engine::Ref<UICooldown> ringRef(ring);
    engine::Image& fill = *ring->filledImage();
    EXPECT_NE(&fill, ringTemplate->filledImage());  // the copy's own image
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
    seconds(0.5);
    EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.03f);  // linear
    EXPECT_EQ(finished, 0);
    seconds(0.55);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.0f);
    EXPECT_EQ(finished, 1);
    auto& group = *ring->getComponent<engine::CanvasGroup>();
    seconds(0.25);  // about 0.3 s into the 0.5 s fade
    EXPECT_GT(group.alpha(), 0.2f);
    EXPECT_LT(group.alpha(), 0.7f);
    EXPECT_FALSE(ringRef.empty());
    seconds(0.35);
    EXPECT_TRUE(ringRef.empty());
    EXPECT_EQ(finished, 1);
}

// One battle on the real continent, land and progression, from the map view back to it.
TEST_F(UIGameMenuCanvasTest, TextsAndPanelsFollowAWholeBattleCycle) {
    frames(1);
    ASSERT_TRUE(active(*goToWar));
    click(*goToWar);
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA);
    EXPECT_FALSE(active(*goToWar));
    EXPECT_EQ(countDown->text(), "3");
    seconds(4.1);
    EXPECT_EQ(GameManager::gameState(), GameState::PLAYING);
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 1.0f);

    // The scorer's last recount, then the end.
    LevelManager::levelType = LevelType::NORMAL;
    hud->setStore(0, 2);
    EXPECT_TRUE(active(*scoreHeaderObject));
    EXPECT_EQ(playerScore->text(), "0");
    EXPECT_EQ(opponentScore->text(), "2");
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);
    EXPECT_TRUE(active(victory->gameObject()));
    EXPECT_FALSE(active(defeat->gameObject()));

    seconds(1.1);  // the continent returns to the map view; the header fades out
    EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    EXPECT_TRUE(active(victory->gameObject()));  // the band outlasts the state
    EXPECT_LT(scoreHeader->alpha(), 1.0f);
    seconds(1.2);  // 2.3 s
    EXPECT_FALSE(active(victory->gameObject()));
    EXPECT_FLOAT_EQ(scoreHeader->alpha(), 0.0f);
    EXPECT_FALSE(active(*goToWar));

    // The only land was won: the continent is completed, the next one comes into play 2 s later and
    // the button 2 s after that (6 s after the end).
    seconds(3.5);  // 5.8 s
    EXPECT_FALSE(active(*goToWar));
    seconds(0.4);  // 6.2 s
    EXPECT_TRUE(active(*goToWar));
    EXPECT_FALSE(active(*gameOver));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(UIGameMenuCanvasTest, TheHudStopsListeningWhenDisabled) {
    frames(1);
    hudObject->setActive(false);
    goToWar->setActive(true);
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_TRUE(active(*goToWar));
    EXPECT_FALSE(active(countDown->gameObject()));
}

}  // namespace
}  // namespace hud_test
