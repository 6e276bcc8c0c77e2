// The game state, its announcements, the score count and the winner rule, on a land built in code.
#include "tests/game/battle/BattleLand.h"

#include "game/map/LevelManager.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/Events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace battle_test {
namespace {

using testing::ElementsAre;

// Notes every announced state with the winner as the listener saw it.
struct StateRecorder {
    // The winner is copied at the moment of the call. GameManager::winningTeam is static and may
    // change after an announcement, so reading it once the test is over would not show what a
    // listener could see.
    struct Seen {
        GameState state;
        Teams winner;
        engine::Object* sender;
    };
    std::vector<Seen> seen;
    void onState(engine::Object* sender, Tovik::Event<GameState>& e) { seen.push_back({e.data(), GameManager::winningTeam, sender}); }
    std::vector<GameState> states() const {
        std::vector<GameState> out;
        for (const Seen& s : seen) out.push_back(s.state);
        return out;
    }
};

class GameManagerTest : public BattleLand {
protected:
    // Call it after build() and before goToWar(): the recorder then hears BATTLE_ARENA, and comes
    // after the game manager in the order of listeners, which the nested END_GAME checks rely on.
    void listen(StateRecorder& recorder) {
        Tovik::Dispatcher::instance()->add<GameState>(Tovik::Events::ON_GAME_STATE_CHANGED,
                                                      Tovik::EventHandler<GameState>::bind<&StateRecorder::onState>(recorder));
    }
    // Puts a group on the other side of the line (z < 0 is the player's ground) and lets a frame run.
    void carry(ControlGroup& group, float z) {
        glm::vec3 p = group.transform().position();
        p.z = z;
        group.transform().setPosition(p);
        frames(2);
    }
    // Player groups stand at x = -15, -5, 5, 15 on z = -8, opponents at x = -10, 0, 10 on z = 8.
    // That gives the 4, 3 and total of 7 expected on arrival.
    static LandSpec fourAgainstThree() {
        LandSpec layout;
        for (int i = 0; i < 4; ++i) layout.groups.push_back({{-15.0f + 10.0f * i, 0.5f, -8.0f}, GroupType::Player});
        for (int i = 0; i < 3; ++i) layout.groups.push_back({{-10.0f + 10.0f * i, 0.5f, 8.0f}, GroupType::Opponent});
        return layout;
    }
};

TEST_F(GameManagerTest, ArrivalCountsBothSidesOnTheHud) {
    build(fourAgainstThree());
    goToWar();
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA);
    EXPECT_EQ(hudText("_playerScoreText"), "4");
    EXPECT_EQ(hudText("_opponentScoreText"), "3");
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(GameManager::instance()->groups().has_value());
    EXPECT_EQ(GameManager::instance()->groups()->size(), 7u);
}

TEST_F(GameManagerTest, CountDownLeadsToPlayingAndEveryChangeIsAnnouncedBySender) {
    build(fourAgainstThree());
    StateRecorder recorder;
    listen(recorder);
    goToWar();
    // The two waits bracket the change: still BATTLE_ARENA 3.9 seconds after goToWar() returns,
    // PLAYING by 4.1.
    seconds(3.9);
    EXPECT_EQ(GameManager::gameState(), GameState::BATTLE_ARENA);
    seconds(0.2);
    EXPECT_EQ(GameManager::gameState(), GameState::PLAYING);
    // ElementsAre checks order and count together, so a state announced twice fails as surely as a
    // missing one.
    EXPECT_THAT(recorder.states(), ElementsAre(GameState::BATTLE_ARENA, GameState::PLAYING));
    for (const auto& s : recorder.seen) EXPECT_EQ(s.sender, &GameManager::instance()->gameObject());
}

struct WinnerCase {
    const char* name;
    GroupType carried;  // every group of this side is carried across the line
    int landId;         // 0 on the first continent: the tutorial land
    // A row that expects PLAYING also expects Teams::NONE: the ground was emptied, but the fight
    // goes on.
    GameState expectedState;
    Teams expectedWinner;
};

class WinnerRule : public GameManagerTest, public testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerRule, TheSideWhoseGroundEmptiesWins) {
    const WinnerCase& c = GetParam();
    LandSpec layout = fourAgainstThree();
    layout.landId = c.landId;
    // The count has to cover the id: land 1 needs two lands, while land 0 stands alone.
    layout.landCount = c.landId == 0 ? 1 : 2;
    build(layout);
    EXPECT_EQ(LevelManager::levelType, c.landId == 0 ? LevelType::TUTORIAL : LevelType::NORMAL);
    startFight();
    ASSERT_EQ(GameManager::gameState(), GameState::PLAYING);
    // Groups start at z = -8 or 8, so each is carried to the mirrored depth on the other side,
    // well clear of the line at z = 0.
    const float across = c.carried == GroupType::Player ? 8.0f : -8.0f;
    for (ControlGroup* g : groups()) {
        if (g->groupType() != c.carried) continue;
        // Checked before every carry. With four player groups the last check runs when three have
        // crossed and one is left, so an early end is caught at the group that caused it.
        EXPECT_NE(GameManager::gameState(), GameState::END_GAME) << "ended before the last group crossed";
        carry(*g, across);
    }
    EXPECT_EQ(GameManager::gameState(), c.expectedState);
    EXPECT_EQ(GameManager::winningTeam, c.expectedWinner);
    // Each panel is compared with its own winner, so with Teams::NONE both must stay hidden.
    EXPECT_EQ(victoryPanel->activeSelf(), c.expectedWinner == Teams::PLAYER);
    EXPECT_EQ(defeatPanel->activeSelf(), c.expectedWinner == Teams::ENEMY);
}

// The tutorial land is lopsided: emptying the opponent's ground ends nothing there, while emptying
// the player's ground still wins. The two rows on land 1 show that both sides can win elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Lands, WinnerRule,
    testing::Values(WinnerCase{"PlayerEmptiesOwnGround", GroupType::Player, 1, GameState::END_GAME, Teams::PLAYER},
                    WinnerCase{"OpponentEmptiesOwnGround", GroupType::Opponent, 1, GameState::END_GAME, Teams::ENEMY},
                    WinnerCase{"OpponentEmptiesOnTutorial", GroupType::Opponent, 0, GameState::PLAYING, Teams::NONE},
                    WinnerCase{"PlayerEmptiesOnTutorial", GroupType::Player, 0, GameState::END_GAME, Teams::PLAYER}),
    [](const testing::TestParamInfo<WinnerCase>& info) { return std::string(info.param.name); });

// Both sides count zero here, so both grounds are empty at once. The expected winner is the
// player, which fixes how that tie is decided.
TEST_F(GameManagerTest, ALandWithoutGroupsIsWonOnArrival) {
    build(LandSpec{});
    StateRecorder recorder;
    listen(recorder);
    goToWar();
    // END_GAME is set from inside the BATTLE_ARENA announcement, so a listener that comes after the
    // game manager hears the nested END_GAME first.
    EXPECT_THAT(recorder.states(), ElementsAre(GameState::END_GAME, GameState::BATTLE_ARENA));
    // BATTLE_ARENA is heard last, yet the state stays END_GAME: the outer change must not write
    // its own state again after its listeners return.
    EXPECT_EQ(GameManager::gameState(), GameState::END_GAME);
    EXPECT_EQ(GameManager::winningTeam, Teams::PLAYER);
    EXPECT_EQ(hudText("_playerScoreText"), "0");
    EXPECT_EQ(hudText("_opponentScoreText"), "0");
}

TEST_F(GameManagerTest, ScoresFreezeAtTheEnd) {
    LandSpec layout;
    // One player group against two opponents, so a single carry ends the fight. The carried group
    // then counts for the other side: 1 and 2 become 0 and 3.
    layout.groups = {{{-5.0f, 0.5f, -8.0f}, GroupType::Player}, {{5.0f, 0.5f, 8.0f}, GroupType::Opponent},
                   {{15.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    startFight();
    carry(group(0), 8.0f);
    ASSERT_EQ(GameManager::gameState(), GameState::END_GAME);
    EXPECT_EQ(hudText("_playerScoreText"), "0");
    EXPECT_EQ(hudText("_opponentScoreText"), "3");
    // A group rolls back over the line after the end: nothing is counted (and outside PLAYING the
    // group does not even look); a forced recount is ignored too.
    carry(group(0), -8.0f);
    GameManager::instance()->updateScores();
    EXPECT_EQ(hudText("_playerScoreText"), "0");
    EXPECT_EQ(hudText("_opponentScoreText"), "3");
    EXPECT_EQ(GameManager::gameState(), GameState::END_GAME);
}

TEST_F(GameManagerTest, TheWinnerIsClearedOnlyAfterThePlayingAnnouncement) {
    build(LandSpec{});
    StateRecorder recorder;
    listen(recorder);
    goToWar();  // no groups: won at once
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    // Set by hand, since the fight has already been won and the count-down would not lead here
    // with a winner still standing.
    GameManager::setGameState(GameState::PLAYING);
    EXPECT_EQ(GameManager::winningTeam, Teams::NONE);
    // The three entries are END_GAME, BATTLE_ARENA and PLAYING, in that order. The assert guards
    // the indexed reads below.
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0].state, GameState::END_GAME);
    EXPECT_EQ(recorder.seen[0].winner, Teams::PLAYER) << "the winner is written before END_GAME is announced";
    EXPECT_EQ(recorder.seen[2].state, GameState::PLAYING);
    EXPECT_EQ(recorder.seen[2].winner, Teams::PLAYER) << "PLAYING listeners still see the last result";
}

TEST_F(GameManagerTest, ASideChangeBeforeTheFirstArrivalChangesNothing) {
    build(fourAgainstThree());
    // The event is sent by hand with neither sender nor payload. As goToWar() has not run, the
    // manager holds no groups yet, and the score text must stay empty rather than turn to "0".
    Tovik::Event<engine::Object*> changed(Tovik::Events::ON_GROUP_SIDE_CHANGED, nullptr);
    Tovik::Dispatcher::instance()->dispatch<engine::Object*>(nullptr, changed);
    EXPECT_FALSE(GameManager::instance()->groups().has_value());
    EXPECT_EQ(hudText("_playerScoreText"), "");
    EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
}

TEST_F(GameManagerTest, EachNewWorldStartsOnTheMapWithoutAWinner) {
    build(LandSpec{});
    goToWar();
    // Nothing else in this test raises the flag, so it is set here to make the last check mean
    // something.
    GameManager::isGameOver = true;
    ASSERT_EQ(GameManager::gameState(), GameState::END_GAME);
    // The old world goes before the new one is built, so that two never live at once. The state,
    // winner and flag are static and outlive a world, hence they need an explicit reset between
    // runs.
    world.reset();
    engine::World fresh;
    EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    EXPECT_EQ(GameManager::winningTeam, Teams::NONE);
    EXPECT_FALSE(GameManager::isGameOver);
}

}  // namespace
}  // namespace battle_test
