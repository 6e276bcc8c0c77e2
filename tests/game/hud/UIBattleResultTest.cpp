// Next and Try again on the shipped game: the button only hurries the automatic flow after a battle, so
// what it leads to is the state the waits reach, and pressing it again, or after the waits, changes
// nothing. What each band says is checked in the same runs.
#include "tests/game/hud/EndingsTestSupport.h"

#include "game/map/hud/CountryNames.h"
#include "game/map/hud/UIBattleResult.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace endings_test {
namespace {

// Everything the flow after a battle changes.
struct Reached {
    GameState state = GameState::MAP_VIEW;
    int cursor = -2;
    int savedLand = -2;
    int savedContinent = -2;
    bool gameOver = false;
    bool gameOverPanel = false;
    CountryType foughtMine = CountryType::TR;
    CountryType foughtTheirs = CountryType::TR;
    std::string currentLand;
    bool operator==(const Reached&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reached& r) {
    return out << "{state " << static_cast<int>(r.state) << ", cursor " << r.cursor << ", saved " << r.savedContinent << "/" << r.savedLand
               << ", game over " << r.gameOver << "/" << r.gameOverPanel << ", fought " << static_cast<int>(r.foughtMine) << "/"
               << static_cast<int>(r.foughtTheirs) << ", current " << r.currentLand << "}";
}

// The save as written: the record's file read back into a fresh copy of the record.
Reached reached(const LevelItem& fought) {
    Reached r;
    r.state = GameManager::gameState();
    r.cursor = continent().landId;
    Tovik::BaseDatabase::instance()->loadGame();  // what the file holds
    r.savedLand = record().landId;
    r.savedContinent = record().continent;
    r.gameOver = GameManager::isGameOver;
    r.gameOverPanel = objectNamed("Game Over").activeSelf();
    r.foughtMine = fought.myCountryType();
    r.foughtTheirs = fought.enemyCountryType();
    r.currentLand = continent().currentLevelItem() ? continent().currentLevelItem()->name() : "";
    return r;
}

struct Case {
    const char* name;
    int continentIndex;
    int land;
    Teams winner;
};

class BattleEndSkip : public ::testing::TestWithParam<Case> {
protected:
    // Boots on the case's land and ends its battle; returns the land fought.
    LevelItem& endTheBattle(game_test::HeadlessGame& game) {
        const Case& c = GetParam();
        if (c.continentIndex > 0) restoreAt(game, c.continentIndex, c.land);
        else reachLand(game, c.land);
        EXPECT_TRUE(game.startBattle());
        LevelItem& fought = *continent().currentLevelItem();
        endBattle(c.winner);
        game.runFrames(1);
        return fought;
    }
    static const char* panelName(Teams winner) { return winner == Teams::PLAYER ? "Victory Panel" : "Defeated Panel"; }
};

TEST_P(BattleEndSkip, TheButtonReachesWhatTheWaitReachesAndASecondPressOrALateOneDoesNothing) {
    const Case& c = GetParam();
    Reached waited;
    {
        game_test::HeadlessGame game(std::string("wait-") + c.name);
        LevelItem& fought = endTheBattle(game);
        game.runSeconds(LevelHandler::RETURN_TO_MAP_SECONDS + LevelHandler::SETTLE_LAND_SECONDS + 0.2);
        waited = reached(fought);
        // After the waits the button has nothing left to hurry.
        auto* result = objectNamed(panelName(c.winner)).getComponent<UIBattleResult>();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->skipWait());
        EXPECT_EQ(reached(fought), waited);
    }
    game_test::HeadlessGame game(std::string("skip-") + c.name);
    LevelItem& fought = endTheBattle(game);
    game.runSeconds(0.6);  // the band is sliding in
    engine::GameObject& panel = objectNamed(panelName(c.winner));
    ASSERT_TRUE(panel.activeSelf());
    EXPECT_EQ(GameManager::gameState(), GameState::END_GAME);
    tap(game, childNamed(panelName(c.winner), "Action"));
    EXPECT_EQ(reached(fought), waited);
    EXPECT_FALSE(panel.activeSelf()) << "the band goes with the press";

    // A second press, and the time the waits would have taken: nothing more happens.
    EXPECT_FALSE(panel.getComponent<UIBattleResult>()->skipWait());
    game.runSeconds(LevelHandler::RETURN_TO_MAP_SECONDS + LevelHandler::SETTLE_LAND_SECONDS);
    EXPECT_EQ(reached(fought), waited);
}

INSTANTIATE_TEST_SUITE_P(Endings, BattleEndSkip,
                         ::testing::Values(Case{"Victory", 0, 1, Teams::PLAYER}, Case{"DefeatBackOneLand", 0, 2, Teams::ENEMY},
                                           Case{"DefeatOnAContinentsFirstLand", 1, 0, Teams::ENEMY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BattleEndBands, EachBandSaysWhatTheOutcomeMeans) {
    game_test::HeadlessGame game("band-texts");
    reachLand(game, 2);
    ASSERT_TRUE(game.startBattle());
    const CountryType taken = continent().currentLevelItem()->opponentCountry();
    endBattle(Teams::PLAYER);
    game.runFrames(1);
    auto detail = [](std::string_view panel) { return childNamed(panel, "Detail").getComponent<engine::Text>()->text(); };
    EXPECT_EQ(detail("Victory Panel"), std::string(country_names::key(taken)) + " TAKEN!");
    EXPECT_TRUE(childNamed("Victory Panel", "Flag").activeSelf());
    game.runSeconds(4.5);

    ASSERT_TRUE(game.startBattle());
    endBattle(Teams::ENEMY);
    game.runFrames(1);
    EXPECT_EQ(detail("Defeated Panel"), "Back one land: win " + std::string(country_names::key(taken)) + " again")
        << "land 3 lost: land 2, the one just taken, is to be won again";
    game.runSeconds(4.5);
    ASSERT_EQ(continent().landId, 2);

    restoreAt(game, 1, 0);
    ASSERT_TRUE(game.startBattle());
    endBattle(Teams::ENEMY);
    game.runFrames(1);
    EXPECT_EQ(detail("Defeated Panel"), UIBattleResult::CONTINENT_AGAIN_TEXT);
    EXPECT_FALSE(childNamed("Defeated Panel", "Flag").activeSelf());
}

}  // namespace
}  // namespace endings_test
