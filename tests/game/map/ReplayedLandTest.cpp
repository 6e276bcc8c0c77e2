// A land played again, on the shipped game headless with the bot: lost, won back, then the land after it
// won. Each battle is between the land's own two countries (a line between their colours, their two flags
// in the header), and the map shows afterwards who holds each half.
#include "tests/game/support/HeadlessGame.h"

#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_test::HeadlessGame;

LevelItem& land(int index) {
    LevelHandler* continent = LevelManager::instance()->currentLevelHandler();
    return *continent->levelItems().at(static_cast<std::size_t>(index));
}

// The colour a half's land shows: its target tint once blended in, else its own.
engine::Color shownColor(const MapPart& half) {
    const auto& material = *half.gameObject().getComponent<engine::MeshRenderer>()->material();
    return material.getFloat("_NoseThreshold") >= 1.0f ? material.getColor("_TargetTint") : material.getColor("_Color");
}

// What a half shows on the map: its owner, its colour, its flag.
void expectHeldBy(const MapPart& half, CountryType country, const std::string& what) {
    SCOPED_TRACE(what + " (" + half.gameObject().name() + ")");
    EXPECT_EQ(half.country(), country);
    EXPECT_EQ(shownColor(half), FlagCreator::getColor(country));
    ASSERT_NE(half.flagObject(), nullptr);
    const FlagObject* flag = half.flagObject()->getComponent<FlagObject>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->meshRenderer->sharedMaterial(), FlagCreator::getFlagMat(country));
}

const engine::Image& headerFlag(const char* which) {
    engine::GameObject* go = engine::GameObject::find(which);
    if (!go) throw std::runtime_error(std::string("no header flag ") + which);
    return *go->getComponent<engine::Image>();
}

// In battle: both halves in their own countries, and the header shows the same two flags.
void expectBattleBetweenOwnCountries(const LevelItem& item, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NE(item.playerCountry(), item.opponentCountry());
    EXPECT_EQ(item.myPart()->country(), item.playerCountry());
    EXPECT_EQ(item.enemyPart()->country(), item.opponentCountry());
    EXPECT_EQ(shownColor(*item.myPart()), FlagCreator::getColor(item.playerCountry()));
    EXPECT_EQ(shownColor(*item.enemyPart()), FlagCreator::getColor(item.opponentCountry()));
    EXPECT_NE(shownColor(*item.myPart()), shownColor(*item.enemyPart())) << "no line between the halves";
    EXPECT_EQ(headerFlag("Player Flag").sprite(), FlagCreator::getFlagSprite(item.playerCountry()));
    EXPECT_EQ(headerFlag("Opponent Flag").sprite(), FlagCreator::getFlagSprite(item.opponentCountry()));
}

TEST(ReplayedLandTest, ALandLostThenWonBackAndTheNextWonKeepTheirTwoCountries) {
    HeadlessGame game("replayed-land");
    ASSERT_EQ(game.playBattle(false).winner, Teams::PLAYER) << "the tutorial";
    ASSERT_EQ(game.playBattle(false).winner, Teams::PLAYER) << "the second land";
    LevelItem& second = land(1);
    LevelItem& third = land(2);
    const CountryType player = second.playerCountry();
    const CountryType secondOpponent = second.opponentCountry();
    const CountryType thirdOpponent = third.opponentCountry();
    expectHeldBy(*second.enemyPart(), player, "the second land won");

    // An idle player loses the third land: the opponent holds both its halves, and the second is in play again.
    ASSERT_EQ(game.playBattle(true).winner, Teams::ENEMY);
    expectHeldBy(*third.myPart(), thirdOpponent, "the third land lost");
    expectHeldBy(*third.enemyPart(), thirdOpponent, "the third land lost");
    ASSERT_EQ(LevelManager::instance()->currentLevelHandler()->currentLevelItem(), &second);

    // The rematch on the second land, which the player held whole.
    const HeadlessGame::Battle rematch = game.playBattle(false, [&] { expectBattleBetweenOwnCountries(second, "the second land again"); });
    ASSERT_EQ(rematch.winner, Teams::PLAYER);
    game.runSeconds(2.0);  // the colour blend and the flag swap
    expectHeldBy(*second.myPart(), player, "the second land won back");
    expectHeldBy(*second.enemyPart(), player, "the second land won back");
    EXPECT_EQ(second.opponentCountry(), secondOpponent);

    // The third land again, which the opponent held whole, now won.
    const HeadlessGame::Battle retaken = game.playBattle(false, [&] { expectBattleBetweenOwnCountries(third, "the third land again"); });
    ASSERT_EQ(retaken.winner, Teams::PLAYER);
    game.runSeconds(2.0);
    expectHeldBy(*third.myPart(), player, "the third land won back");
    expectHeldBy(*third.enemyPart(), player, "the third land won back");
}

}  // namespace
