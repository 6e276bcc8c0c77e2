/*
 * Plays the whole map: a world of continents is built, saved progress is restored into it, and
 * battles are won or lost by setting the winner and changing the game state. An outcome then runs
 * on the clock: the map view returns, the land changes hands, the cursor moves and is saved, and
 * after a continent's last land the world moves on. The tests step to either side of these moments
 * and compare three views of the progress: the live continent, the data object and the file. Other
 * cases cover stored indexes out of range, the opponent's start, the HUD and a scene reload.
 */
#include "tests/game/map/MapFixture.h"

#include "game/battle/AIController.h"
#include "game/map/hud/RegisterHudTypes.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace map_test {
namespace {

using engine::LogLevel;

float distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// A land put back in the untaken state: nothing of its arena shows.
void expectArenaHidden(LevelItem& item) {
    for (const char* name : {"Groups", "Obstacles", "BorderA", "BorderB"})
        EXPECT_FALSE(part(item, name).activeSelf()) << item.name() << "/" << name;
}

// ---------------------------------------------------------------- restoring the saved progress

TEST_F(MapTest, RestoreBuildsEveryContinentAndTakesOverTheLandsBeforeTheSavedOne) {
    makeWorld({3, 3, 3});
    // Progress is the pair (continent, land), both counted from 0: lands 0 and 1 of continent 1
    // are already won and land 2 is next. It has to be written before startGame(), which restores
    // from it.
    savedProgress(1, 2);
    startGame();

    ASSERT_EQ(manager->createdLevelHandlers().size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(continent(c).transform().position(), glm::vec3(200.0f * static_cast<float>(c), 0.0f, 0.0f));
        EXPECT_EQ(continent(c).gameObject().activeSelf(), c == 1) << "only the continent in play is shown";
    }
    EXPECT_EQ(&current(), &continent(1));
    EXPECT_EQ(current().landId, 2);
    EXPECT_EQ(current().currentLevelItem(), &landOf(1, 2));
    EXPECT_EQ(data->continent, 1);
    EXPECT_EQ(data->landId, 2);
    EXPECT_EQ(LevelManager::levelType, LevelType::NORMAL);
    // At restore the sea stands at its starting place plus the continent's offset; a later move
    // between continents ends on an absolute x instead.
    EXPECT_EQ(sea->position(), SEA_START + glm::vec3(200.0f, 0.0f, 0.0f));
    Transform& mapCam = *continent(1).mapViewCamPosition();
    EXPECT_EQ(camera->transform().position(), mapCam.position());
    // Restoring places the camera without a flight; a flight would have ended with a level right
    // axis.
    EXPECT_LT(glm::length(camera->transform().rotation() - mapCam.rotation()), 1e-5f) << "the marker's roll is taken";

    // Addresses kept for comparison only, as these flags are gone after the swap 1.5 s later.
    std::vector<GameObject*> restoredFlags;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("taken land " + std::to_string(i));
        LevelItem& taken = landOf(1, i);
        MapPart& theirs = *taken.enemyPart();
        expectArenaHidden(taken);
        EXPECT_EQ(taken.enemyCountryType(), PLAYER_COUNTRY);
        GameObject* flag = theirs.flagObject();
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->name(), "FixedFlag");
        // Half and land refer to the same flag until the swap; after it the half holds the new
        // flag and the land holds none.
        EXPECT_EQ(flag, taken.createdFlag());
        EXPECT_TRUE(flag->activeSelf());
        EXPECT_TRUE(taken.myPart()->flagObject()->activeSelf());
        EXPECT_TRUE(part(taken, "TakenVFX").getComponent<engine::ParticleSystem>()->isPlaying());
        // The half started after the restore: it wears the player's country at once.
        EXPECT_EQ(theirs.getComponent<engine::MeshRenderer>()->sharedMaterial(), countries[0].landMaterial);
        EXPECT_EQ(flag->getComponent<FlagObject>()->meshRenderer->sharedMaterial(), countries[0].flagMaterial);
        EXPECT_EQ(floorOf(taken, "EnemyPart").drawnMaterial()->getColor("_TargetTint"), countryColor(PLAYER_COUNTRY));
        restoredFlags.push_back(flag);
    }
    LevelItem& next = landOf(1, 2);
    expectArenaHidden(next);
    EXPECT_EQ(next.enemyCountryType(), enemyCountry(1, 2));
    EXPECT_EQ(next.enemyPart()->flagObject()->name(), "Flag");
    EXPECT_FALSE(part(next, "TakenVFX").getComponent<engine::ParticleSystem>()->isPlaying());

    // One second is still before the flag swap, and half way through a blend's two seconds, so a
    // blend started by mistake would read about 0.75 here.
    seconds(1.0);
    EXPECT_EQ(landBlend(*landOf(1, 0).enemyPart()), 0.0f) << "a restored land does not blend";
    EXPECT_EQ(landOf(1, 0).enemyPart()->flagObject(), restoredFlags[0]);

    seconds(0.6);
    for (int i = 0; i < 2; ++i) {
        GameObject* swapped = landOf(1, i).enemyPart()->flagObject();
        ASSERT_NE(swapped, nullptr);
        EXPECT_NE(swapped, restoredFlags[static_cast<std::size_t>(i)]) << "1.5 s later a fresh fixed flag stands";
        EXPECT_EQ(swapped->name(), "FixedFlag");
        EXPECT_EQ(landOf(1, i).createdFlag(), nullptr) << "the flag the land planted is gone";
    }
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

// The first two fields go into the save; continentInPlay is what must come out of it once an index
// outside the world has been mapped to the first continent.
struct LevelTypeCase {
    int savedContinent;
    int savedLand;
    int continentInPlay;
    LevelType expected;
};

class LevelTypeAtRestore : public MapTest, public testing::WithParamInterface<LevelTypeCase> {};

TEST_P(LevelTypeAtRestore, OnlyTheFirstLandOfTheFirstContinentIsTheTutorial) {
    const LevelTypeCase c = GetParam();
    makeWorld({3, 3, 3});
    savedProgress(c.savedContinent, c.savedLand);
    startGame();
    EXPECT_EQ(LevelManager::levelType, c.expected);
    EXPECT_EQ(&current(), &continent(c.continentInPlay));
    EXPECT_EQ(data->continent, c.continentInPlay);
}

// With three continents, 3 is the first index past the end. Only the continent is replaced, not
// the land: the saved pair (-1, 1) becomes land 1 of continent 0, hence NORMAL and not TUTORIAL.
INSTANTIATE_TEST_SUITE_P(MapTest, LevelTypeAtRestore,
                         testing::Values(LevelTypeCase{0, 0, 0, LevelType::TUTORIAL},
                                         LevelTypeCase{0, 2, 0, LevelType::NORMAL},
                                         LevelTypeCase{2, 0, 2, LevelType::NORMAL},
                                         // a continent past the last one starts over at the first
                                         LevelTypeCase{3, 0, 0, LevelType::TUTORIAL},
                                         LevelTypeCase{-1, 1, 0, LevelType::NORMAL}));

// The index is clamped to 0..2 for three lands: 7 and 3 both give 2, and -4 gives 0.
struct LandMendCase {
    int saved;
    int mended;
};

class StoredLandOutOfRange : public MapTest, public testing::WithParamInterface<LandMendCase> {};

TEST_P(StoredLandOutOfRange, IsBroughtIntoRangeWithAWarning) {
    const LandMendCase c = GetParam();
    makeWorld({3});
    savedProgress(0, c.saved);
    startGame();

    EXPECT_EQ(current().landId, c.mended);
    EXPECT_EQ(current().currentLevelItem(), &landOf(0, c.mended));
    EXPECT_EQ(data->landId, c.mended);
    // The whole list is compared, so this warning must come exactly once and nothing else may
    // warn.
    EXPECT_EQ(linesAt(LogLevel::Warning),
              std::vector<std::string>{"[LevelHandler::init] Land index " + std::to_string(c.saved) +
                                       " is outside the 3 lands of continent 'Continent0'; using land " +
                                       std::to_string(c.mended) + "."});
    // Compares two booleans: a land is taken exactly when it lies before the mended index. With 7
    // mended to 2, lands 0 and 1 are taken; with -4 mended to 0, none is.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(landOf(0, i).enemyCountryType() == PLAYER_COUNTRY, i < c.mended) << "land " << i;
}

INSTANTIATE_TEST_SUITE_P(MapTest, StoredLandOutOfRange, testing::Values(LandMendCase{7, 2}, LandMendCase{3, 2},
                                                                         LandMendCase{-4, 0}));

// ---------------------------------------------------------------- one battle, won and lost

TEST_F(MapTest, AWonBattleReturnsToTheMapThenTakesTheLandOverAndMovesOn) {
    // Counted from END_GAME, the map view returns after 1 s and the land is taken and saved after
    // 2 s. From the take-over, the flag is swapped after 1.5 s and the land blend ends after 2 s.
    // The waits below add up and stop shortly before and after each of these moments, so changing
    // one wait shifts every later check.
    makeWorld({3, 3});
    savedProgress(0, 1);
    startGame();
    LevelItem& item = landOf(0, 1);
    MapPart& theirs = *item.enemyPart();
    Transform& mine = part(item, "Groups").transform().find("Mine")->transform();
    const glm::vec3 mineStart = mine.position();
    const glm::vec3 mapPose = camera->transform().position();

    GameManager::setGameState(GameState::BATTLE_ARENA);
    for (const char* name : {"Groups", "Obstacles", "BorderA", "BorderB"}) EXPECT_TRUE(part(item, name).activeSelf()) << name;
    EXPECT_FALSE(item.myPart()->flagObject()->activeSelf());
    EXPECT_FALSE(theirs.flagObject()->activeSelf());
    EXPECT_FALSE(part(continent(0), "Border").activeSelf());

    // Floor fade and camera flight both take one second, so at 0.5 s both must be under way and at
    // 1.05 s both must be finished.
    seconds(0.5);
    for (const char* half : {"MyPart", "EnemyPart"}) {
        EXPECT_GT(floorDissolve(item, half), 0.0f) << half;
        EXPECT_LT(floorDissolve(item, half), 1.1f) << half;
    }
    const Transform& battleCam = *item.camPosition();
    EXPECT_GT(distance(camera->transform().position(), mapPose), 1.0f);
    EXPECT_GT(distance(camera->transform().position(), battleCam.position()), 1.0f);
    seconds(0.55);
    for (const char* half : {"MyPart", "EnemyPart"}) EXPECT_EQ(floorDissolve(item, half), 0.0f) << half;
    EXPECT_LT(distance(camera->transform().position(), battleCam.position()), 1e-4f);
    EXPECT_LT(glm::length(camera->transform().forward() - battleCam.forward()), 1e-4f);

    mine.setPosition(mineStart + glm::vec3(1.5f, 0.0f, 1.0f));  // thrown about, still on the player's side
    // Set before the state change, so that whatever END_GAME triggers finds the winner in place.
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);

    seconds(0.95);
    EXPECT_EQ(GameManager::gameState(), GameState::END_GAME);
    seconds(0.1);
    EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW) << "1 s after the end the map returns";
    EXPECT_TRUE(part(continent(0), "Border").activeSelf());

    seconds(0.85);  // 1.9 s after the end
    EXPECT_EQ(theirs.country(), enemyCountry(0, 1)) << "not yet taken";
    EXPECT_EQ(current().landId, 1);
    // The fade out began with the map view, 0.9 s ago: 1.1 * (1 - 0.1 * 0.1) = 1.089, nearly
    // hidden but not yet at 1.1.
    for (const char* half : {"MyPart", "EnemyPart"}) EXPECT_GT(floorDissolve(item, half), 1.0f) << "dissolving out";

    seconds(0.2);  // 2.1 s
    EXPECT_EQ(theirs.country(), PLAYER_COUNTRY);
    EXPECT_EQ(item.enemyCountryType(), PLAYER_COUNTRY);
    EXPECT_EQ(current().landId, 2);
    EXPECT_EQ(current().currentLevelItem(), &landOf(0, 2));
    EXPECT_EQ(data->landId, 2);
    // Looks at the file itself, whereas the line above only shows the progress held in memory.
    EXPECT_EQ(savedOnDisk(), std::make_pair(0, 2));
    EXPECT_EQ(LevelManager::levelType, LevelType::NORMAL);
    expectArenaHidden(item);
    EXPECT_EQ(mine.position(), mineStart) << "groups go back to where the land started them";
    EXPECT_TRUE(part(item, "TakenVFX").getComponent<engine::ParticleSystem>()->isPlaying());
    GameObject* planted = theirs.flagObject();
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->name(), "AnimatedFlag");
    EXPECT_EQ(planted, item.createdFlag());
    EXPECT_EQ(planted->transform().localScale(), ANIMATED_FLAG_SCALE) << "the template's own scale";
    EXPECT_TRUE(planted->activeSelf());
    EXPECT_TRUE(item.myPart()->flagObject()->activeSelf());
    EXPECT_EQ(landTint(theirs), countryColor(PLAYER_COUNTRY));
    EXPECT_EQ(floorOf(item, "EnemyPart").drawnMaterial()->getColor("_TargetTint"), countryColor(PLAYER_COUNTRY));
    EXPECT_GT(landBlend(theirs), 0.0f);
    // 0.1 s into the 2 s blend gives 1 - 0.95 * 0.95, about 0.1.
    EXPECT_LT(landBlend(theirs), 0.2f) << "the blend has just begun";
    EXPECT_EQ(landBlend(*item.myPart()), 0.0f) << "the player's half keeps its look";
    EXPECT_EQ(countries[static_cast<std::size_t>(enemyCountry(0, 1))].landMaterial->getFloat("_NoseThreshold"), 0.0f)
        << "the shared asset is never written";
    // The flight back started with the map view at 1 s and takes one second, so it has landed just
    // before this check.
    EXPECT_LT(distance(camera->transform().position(), mapPose), 1e-4f) << "the camera is back on the map";
    for (const char* half : {"MyPart", "EnemyPart"}) EXPECT_EQ(floorDissolve(item, half), 1.1f) << "floors hidden";

    seconds(1.0);  // 3.1 s
    // 1.1 s into the blend gives 1 - 0.45 * 0.45, about 0.8.
    EXPECT_GT(landBlend(theirs), 0.6f) << "past half way through the 2 s blend on the ease-out curve";
    EXPECT_LT(landBlend(theirs), 0.95f);
    EXPECT_EQ(theirs.flagObject(), planted);
    seconds(0.5);  // 3.6 s
    // Fetched again because the swap destroys the planted flag; the older pointer must not be
    // dereferenced from here on.
    GameObject* still = theirs.flagObject();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->name(), "FixedFlag");
    EXPECT_EQ(still->transform().localScale(), ANIMATED_FLAG_SCALE) << "the fixed flag takes the animated flag's scale";
    EXPECT_EQ(item.createdFlag(), nullptr);
    seconds(0.6);  // 4.2 s
    EXPECT_EQ(landBlend(theirs), 1.0f);
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

TEST_F(MapTest, ALostBattleHandsThePlayersHalfToTheOpponentAndGoesBackOneLand) {
    makeWorld({3});
    savedProgress(0, 2);
    startGame();
    LevelItem& item = landOf(0, 2);
    MapPart& mine = *item.myPart();
    const CountryType opponent = enemyCountry(0, 2);

    GameManager::setGameState(GameState::BATTLE_ARENA);
    // The end is raised straight from the arena, without PLAYING: the outcome does not depend on a
    // started opponent.
    GameManager::winningTeam = Teams::ENEMY;
    GameManager::setGameState(GameState::END_GAME);
    seconds(2.1);

    EXPECT_EQ(mine.country(), opponent);
    EXPECT_EQ(item.myCountryType(), opponent) << "read live: the land now names the opponent twice";
    EXPECT_EQ(item.enemyCountryType(), opponent);
    // A loss steps the cursor back by one, here from land 2 to land 1. It is no game over as long
    // as the index stays at 0 or above.
    EXPECT_EQ(current().landId, 1);
    EXPECT_EQ(current().currentLevelItem(), &landOf(0, 1));
    EXPECT_EQ(data->landId, 1);
    EXPECT_EQ(savedOnDisk(), std::make_pair(0, 1));
    EXPECT_FALSE(GameManager::isGameOver);
    expectArenaHidden(item);
    EXPECT_FALSE(part(item, "TakenVFX").getComponent<engine::ParticleSystem>()->isPlaying()) << "a loss plays no effect";
    GameObject* planted = mine.flagObject();
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->name(), "AnimatedFlag");
    // A win differs here: the flag planted then has the template's own scale.
    EXPECT_EQ(planted->transform().localScale(), FLAG_SCALE) << "the scale of the flag it replaces";
    EXPECT_EQ(planted->getComponent<FlagObject>()->meshRenderer->sharedMaterial(),
              countries[static_cast<std::size_t>(opponent)].flagMaterial);
    EXPECT_EQ(landTint(mine), countryColor(opponent));
    EXPECT_GT(landBlend(mine), 0.0f);
    EXPECT_EQ(item.enemyPart()->country(), opponent) << "the opponent's half stays the opponent's";

    // Now 3.6 s after the end and 1.6 s after the take-over, just past the flag swap.
    seconds(1.5);
    ASSERT_NE(mine.flagObject(), nullptr);
    EXPECT_EQ(mine.flagObject()->name(), "FixedFlag");
    EXPECT_EQ(mine.flagObject()->transform().localScale(), FLAG_SCALE);

    // The land before is fought again: it is set up like any other.
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_TRUE(part(landOf(0, 1), "Groups").activeSelf());
    EXPECT_FALSE(landOf(0, 1).enemyPart()->flagObject()->activeSelf());
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

TEST_F(MapTest, LosingTheFirstLandOfAContinentEndsTheGameAndSavesNothing) {
    makeWorld({2, 2});
    savedProgress(1, 0);
    startGame();
    GameManager::setGameState(GameState::BATTLE_ARENA);
    // The saved pair would read (1, 0) even after a needless save, so a value changed only in
    // memory serves as the detector: finding it true in the file would betray a write.
    data->disableAds = true;  // would reach the file with any save
    GameManager::winningTeam = Teams::ENEMY;
    GameManager::setGameState(GameState::END_GAME);
    seconds(2.1);

    EXPECT_TRUE(GameManager::isGameOver);
    // The live index drops to -1 because there is no land to go back to. That value must not reach
    // the data object or the file, where land 0 stays.
    EXPECT_EQ(current().landId, -1);
    EXPECT_EQ(data->landId, 0);
    EXPECT_EQ(landOf(1, 0).myCountryType(), enemyCountry(1, 0)) << "the land is lost all the same";
    std::string bytes;
    ASSERT_TRUE(engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes));
    EXPECT_EQ(nlohmann::json::parse(Tovik::SaveFileCodec::decode(bytes)).at("disableAds"), false);
    EXPECT_EQ(savedOnDisk(), std::make_pair(1, 0));
}

TEST_F(MapTest, PlayStartsTheOpponentWithTheLandsDifficulty) {
    makeWorld({3});
    savedProgress(0, 1);
    startGame();
    GameObject& ai = GameObject::create("AI");
    ai.addComponent<engine::LineRenderer>();
    AIController& opponent = ai.addComponent<AIController>();

    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_FALSE(opponent.isInit());
    GameManager::setGameState(GameState::PLAYING);
    EXPECT_TRUE(opponent.isInit());
    ASSERT_NE(opponent.levelConfig(), nullptr);
    // Both sides are pointers, so the opponent must hold the land's own configuration and not an
    // equal copy.
    EXPECT_EQ(opponent.levelConfig(), landOf(0, 1).levelConfig());
    EXPECT_EQ(opponent.levelConfig()->aiFactor, 2.0f);
}

TEST_F(MapTest, TheHudShowsTheButtonAfterEveryCursorMoveAndTheGameOverPanelAtTheEnd) {
    makeWorld({3});
    savedProgress(0, 1);
    startGame();
    registerHudTypes();
    auto uiObject = [](const std::string& name) -> GameObject& {
        return GameObject::create(name, std::make_unique<engine::RectTransform>());
    };
    GameObject& holder = uiObject("HUD");
    // Kept inactive until its fields are set, so that the canvas comes alive with its references
    // already in place.
    holder.setActive(false);
    UIGameMenuCanvas& hud = holder.addComponent<UIGameMenuCanvas>();
    GameObject& button = uiObject("GoToWar");
    GameObject& gameOver = uiObject("GameOver");
    button.setActive(false);
    gameOver.setActive(false);
    engine::content::FieldIndexer fields(hud);
    fields.set<engine::Ref<GameObject>>("_goToWarButton", &button);
    fields.set<engine::Ref<GameObject>>("_gameOverPanel", &gameOver);
    fields.set<engine::Ref<engine::Text>>("_countDownToStartText", &uiObject("CountDown").addComponent<engine::Text>());
    fields.set<engine::Ref<engine::CanvasGroup>>("_scoreHeader", &uiObject("Header").addComponent<engine::CanvasGroup>());
    holder.setActive(true);

    // Moves the cursor directly, without a battle, so index and save change within the call; only
    // the button waits for the clock.
    current().setNextLevelItem();
    EXPECT_EQ(current().landId, 2);
    EXPECT_EQ(savedOnDisk(), std::make_pair(0, 2));
    seconds(1.9);
    EXPECT_FALSE(button.activeSelf());
    seconds(0.2);
    EXPECT_TRUE(button.activeSelf()) << "2 s after the cursor moved";

    for (int expected : {1, 0}) {
        // Hidden by hand before each loss, so that seeing it again proves that this very move
        // brought it back.
        button.setActive(false);
        current().onLossTheLand();
        EXPECT_EQ(current().landId, expected);
        EXPECT_EQ(savedOnDisk(), std::make_pair(0, expected));
        seconds(2.1);
        EXPECT_TRUE(button.activeSelf());
    }
    EXPECT_EQ(LevelManager::levelType, LevelType::TUTORIAL) << "back on the first land of the first continent";
    EXPECT_FALSE(gameOver.activeSelf());
    // The third loss starts from land 0, so there is no land left to step back to: the panel
    // appears without any wait and the save stays at (0, 0).
    current().onLossTheLand();
    EXPECT_TRUE(gameOver.activeSelf());
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_EQ(savedOnDisk(), std::make_pair(0, 0));
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

// ---------------------------------------------------------------- continents

TEST_F(MapTest, WinningTheLastLandCompletesTheContinentAndMovesTheWorldToTheNext) {
    makeWorld({3, 2, 2});
    savedProgress(0, 2);
    startGame();
    GameManager::setGameState(GameState::BATTLE_ARENA);
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);
    seconds(2.1);

    // The data moves to the next continent at the take-over, while the world follows 2 s later. In
    // between, current() still answers continent 0, whose landId is already back to 0 although its
    // current land is still land 2.
    EXPECT_EQ(data->continent, 1);
    EXPECT_EQ(data->landId, 0);
    EXPECT_EQ(savedOnDisk(), std::make_pair(1, 0)) << "the second save of the frame wins";
    EXPECT_EQ(LevelManager::levelType, LevelType::NORMAL);
    EXPECT_EQ(&current(), &continent(0)) << "the world moves 2 s later";
    EXPECT_EQ(continent(0).landId, 0);
    EXPECT_EQ(continent(0).currentLevelItem(), &landOf(0, 2)) << "the last land stays current until then";
    EXPECT_EQ(landOf(0, 2).enemyCountryType(), PLAYER_COUNTRY);
    const glm::vec3 cameraBefore = camera->transform().position();

    seconds(1.8);  // 3.9 s after the end
    EXPECT_EQ(&current(), &continent(0));
    EXPECT_FALSE(continent(1).gameObject().activeSelf());
    seconds(0.2);  // 4.1 s
    EXPECT_EQ(&current(), &continent(1));
    EXPECT_TRUE(continent(1).gameObject().activeSelf());
    EXPECT_TRUE(continent(0).gameObject().activeSelf()) << "the previous continent is hidden half a second later";
    EXPECT_EQ(continent(1).landId, 0);
    for (int i = 0; i < 2; ++i) expectArenaHidden(landOf(1, i));
    EXPECT_EQ(camera->levelHandler(), &continent(1));
    EXPECT_GT(distance(camera->transform().position(), cameraBefore), 0.1f);
    EXPECT_GT(distance(camera->transform().position(), continent(1).mapViewCamPosition()->position()), 1.0f)
        << "flying from the old pose";
    EXPECT_GT(sea->position().x, SEA_START.x);
    EXPECT_LT(sea->position().x, 200.0f);

    // The old continent is hidden at 4.5 s, while the camera flight and the sea's slide run on
    // from 4 s to 5 s.
    seconds(0.5);  // 4.6 s
    EXPECT_FALSE(continent(0).gameObject().activeSelf());
    seconds(0.6);  // 5.2 s
    EXPECT_EQ(sea->position(), glm::vec3(200.0f, SEA_START.y, SEA_START.z)) << "to an absolute x";
    Transform& marker = *continent(1).mapViewCamPosition();
    EXPECT_LT(distance(camera->transform().position(), marker.position()), 1e-3f);
    EXPECT_LT(glm::length(camera->transform().forward() - marker.forward()), 1e-4f);
    EXPECT_GT(glm::length(camera->transform().right() - marker.right()), 0.1f) << "the flight ends without the roll";
    EXPECT_NEAR(camera->transform().right().y, 0.0f, 1e-5f);

    // The new continent is played like the first.
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_TRUE(part(landOf(1, 0), "Groups").activeSelf());
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

TEST_F(MapTest, CompletingTheLastContinentStartsOverAtTheTutorialLand) {
    makeWorld({2, 2});
    savedProgress(0, 1);
    startGame();
    // Continent 0 is won on the way; its looks stay when it comes back.
    GameManager::setGameState(GameState::BATTLE_ARENA);
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);
    // Covers the 2 s to the take-over and the 2 s until the world moves, since continent 1 must be
    // current before it can be fought on. The loop below waits only 2.1 s a battle, because its
    // second land follows on the same continent.
    seconds(4.2);
    ASSERT_EQ(&current(), &continent(1));
    for (int i = 0; i < 2; ++i) {
        GameManager::setGameState(GameState::BATTLE_ARENA);
        GameManager::winningTeam = Teams::PLAYER;
        GameManager::setGameState(GameState::END_GAME);
        seconds(2.1);
    }
    EXPECT_EQ(data->continent, 0);
    EXPECT_EQ(data->landId, 0);
    EXPECT_EQ(savedOnDisk(), std::make_pair(0, 0));
    EXPECT_EQ(LevelManager::levelType, LevelType::TUTORIAL);

    // With the 2.1 s from the loop this is 4.7 s after the last battle's end: past the move at 4 s
    // and the hiding of the old continent at 4.5 s.
    seconds(2.6);
    EXPECT_EQ(&current(), &continent(0));
    EXPECT_TRUE(continent(0).gameObject().activeSelf());
    EXPECT_FALSE(continent(1).gameObject().activeSelf());
    EXPECT_EQ(continent(0).landId, 0);
    // Land 0 was restored as taken and land 1 was won in this run, so both must still name the
    // player.
    for (int i = 0; i < 2; ++i) {
        expectArenaHidden(landOf(0, i));
        EXPECT_EQ(landOf(0, i).enemyCountryType(), PLAYER_COUNTRY) << "looks from earlier in the run stay";
    }
    seconds(0.6);
    EXPECT_EQ(sea->position(), glm::vec3(0.0f, SEA_START.y, SEA_START.z));
}

TEST_F(MapTest, ASingleContinentStaysShownWhenItFollowsItself) {
    makeWorld({2});
    savedProgress(0, 1);
    startGame();
    GameManager::setGameState(GameState::BATTLE_ARENA);
    GameManager::winningTeam = Teams::PLAYER;
    GameManager::setGameState(GameState::END_GAME);
    // With one continent the next is the same one, so the delayed hiding of the previous continent
    // must spare it. Five seconds go past that moment at 4.5 s.
    seconds(5.0);
    EXPECT_EQ(&current(), &continent(0));
    EXPECT_TRUE(continent(0).gameObject().activeSelf());
    EXPECT_EQ(continent(0).landId, 0);
    EXPECT_EQ(LevelManager::levelType, LevelType::TUTORIAL);
    GameManager::setGameState(GameState::BATTLE_ARENA);
    EXPECT_TRUE(part(landOf(0, 0), "Groups").activeSelf()) << "the continent still follows the game";
}

// ---------------------------------------------------------------- scene reload

TEST_F(MapTest, AReloadRightAfterALossRestoresTheSavedLandAndDropsWhatWasPending) {
    makeWorld({3});
    savedProgress(0, 2);
    startGame();
    GameManager::setGameState(GameState::BATTLE_ARENA);
    GameManager::winningTeam = Teams::ENEMY;
    GameManager::setGameState(GameState::END_GAME);
    seconds(2.1);  // lost: the flag swap is still 1.5 s away
    ASSERT_EQ(savedOnDisk(), std::make_pair(0, 1));

    // The load replaces the scene's objects, so the test keeps no reference to a land or flag
    // across it and asks current() and landOf() afresh. Only the cursor was saved, not the looks
    // of the lands.
    world->loadScene(0);
    frames(1);
    // Longer than the 1.5 s swap delay, so a swap left over from the old scene would have come due
    // before the checks.
    seconds(2.0);
    EXPECT_EQ(current().landId, 1);
    // The save names land 1, so land 0 before it is restored as taken.
    EXPECT_EQ(landOf(0, 0).enemyCountryType(), PLAYER_COUNTRY);
    EXPECT_EQ(landOf(0, 2).myCountryType(), PLAYER_COUNTRY) << "a fresh scene, fresh looks";
    EXPECT_EQ(landOf(0, 2).myPart()->flagObject()->name(), "Flag");
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << testing::PrintToString(linesAt(LogLevel::Error));
}

}  // namespace
}  // namespace map_test
