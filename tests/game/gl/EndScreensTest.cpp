// The victory screen as a player sees it, from real pixels: the band with the taken country's flag and
// its line, the Next button under it and confetti coming down; Next takes it all away at once and the
// map goes on.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/GameManager.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/UIConfetti.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;
using game_shots::shareNear;

using EndScreens = game_shots::GameFrameTest;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

engine::GameObject& under(std::string_view parent, std::string_view name) { return game_shots::objectUnder(parent, name); }
PixelRect rectOf(const engine::GameObject& go) { return screenRectOf(go); }

// A filled rectangle of `color` with a white word on it.
::testing::AssertionResult labelledFill(const engine::Texture& image, const PixelRect& r, const Color& color) {
    const float fill = shareNear(image, color, 0.08f, r.inset(5));
    const float word = shareNear(image, WHITE, 0.15f, r.inset(5));
    if (fill < 0.5f || word < 0.03f || word > 0.45f)
        return ::testing::AssertionFailure() << "in " << r << ": " << fill << " of " << rgb(color) << ", " << word << " white";
    return ::testing::AssertionSuccess();
}

TEST_F(EndScreens, VictoryShowsTheTakenLandWithItsFlagNextAndConfettiAndNextMovesOn) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = false, .seed = 1});
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 60 * 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    bot.reset();
    const LevelItem& taken = *LevelManager::instance()->currentLevelHandler()->currentLevelItem();
    ASSERT_EQ(taken.opponentCountry(), CountryType::FR) << "the first land is France's";

    advanceSeconds(EndGamePanel::SLIDE_DELAY + EndGamePanel::SLIDE_SECONDS + 0.1);
    auto shown = shot("victory");

    engine::GameObject& band = under("Victory Panel", "Band");
    engine::GameObject& action = under("Victory Panel", "Action");
    engine::GameObject& flag = under("Victory Panel", "Flag");
    engine::GameObject& detail = under("Victory Panel", "Detail");
    ASSERT_TRUE(action.activeInHierarchy());
    EXPECT_EQ(detail.getComponent<engine::Text>()->text(), "FRANCE TAKEN!");
    const Color bandColor = band.getComponent<engine::Image>()->color();
    const Color buttonColor = action.getComponent<engine::Image>()->color();

    // The band across the screen, its line in white on it, the button under it with its word.
    const PixelRect bandRect = rectOf(band);
    EXPECT_LE(bandRect.x0, 2);
    EXPECT_GE(bandRect.x1, WIDTH - 2);
    EXPECT_GT(shareNear(*shown, bandColor, 0.12f, bandRect.inset(6)), 0.45f) << "the band's colour " << rgb(bandColor);
    EXPECT_GT(shareNear(*shown, WHITE, 0.15f, rectOf(detail).inset(4)), 0.05f) << "the taken land's line";
    const PixelRect buttonRect = rectOf(action);
    EXPECT_LT(buttonRect.y1, bandRect.y0) << "Next hangs under the band";
    EXPECT_GT(buttonRect.width(), 200);
    EXPECT_TRUE(labelledFill(*shown, buttonRect, buttonColor));

    // France's flag: blue, white and red from left to right.
    const PixelRect f = rectOf(flag);
    const float y = f.centre().y;
    for (auto [x, colour] : {std::pair{f.x0 + f.width() / 6, Color(0.0f, 0.14f, 0.58f, 1.0f)}, std::pair{f.x0 + f.width() / 2, WHITE},
                             std::pair{f.x1 - f.width() / 6, Color(0.93f, 0.16f, 0.22f, 1.0f)}})
        EXPECT_LT(colorDistance(colorAt(*shown, {static_cast<float>(x), y}), colour), 0.12f)
            << "the flag at (" << x << ", " << y << ") shows " << rgb(colorAt(*shown, {static_cast<float>(x), y}));

    // Confetti, under the band and the button: most pieces on the screen beside them show their colour.
    UIConfetti* confetti = engine::findObjectOfType<UIConfetti>();
    ASSERT_NE(confetti, nullptr);
    ASSERT_TRUE(confetti->playing());
    int seen = 0, onScreen = 0;
    for (engine::Image* piece : confetti->gameObject().getComponentsInChildren<engine::Image>()) {
        const glm::vec2 c = screenRectOf(piece->rectTransform()).centre();
        if (c.x < 4 || c.y < 4 || c.x > WIDTH - 4 || c.y > HEIGHT - 4) continue;
        const auto inside = [c](const PixelRect& r) { return c.x >= r.x0 - 12 && c.x < r.x1 + 12 && c.y >= r.y0 - 12 && c.y < r.y1 + 12; };
        if (inside(bandRect) || inside(buttonRect)) continue;
        ++onScreen;
        if (colorDistance(colorAt(*shown, c, 0), piece->color()) < 0.1f) ++seen;
    }
    EXPECT_GE(onScreen, 6);
    EXPECT_GE(seen, onScreen * 2 / 3) << seen << " of " << onScreen << " pieces on the screen show their colour";

    // Next: the band goes at once and the map takes the land.
    const glm::vec2 press = buttonRect.centre();
    input->click(input->nextFrame(), press);
    advance(3);
    auto after = shot("after-next");
    EXPECT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    EXPECT_EQ(LevelManager::instance()->currentLevelHandler()->landId, 1);
    EXPECT_FALSE(band.activeInHierarchy());
    EXPECT_FALSE(labelledFill(*after, buttonRect, buttonColor));
    EXPECT_LT(shareNear(*after, bandColor, 0.12f, bandRect.inset(6)), 0.1f);
}

}  // namespace
