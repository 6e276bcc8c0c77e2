// The pause as a player sees it, from real pixels: Escape in a battle darkens the arena under a card
// with its title and four buttons, each in its colour with its word; Resume takes it away again.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/GameManager.h"
#include "game/map/hud/UIPausePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;
using game_shots::shareNear;

using PauseScreens = game_shots::GameFrameTest;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

engine::GameObject& under(std::string_view parent, std::string_view name) { return game_shots::objectUnder(parent, name); }
PixelRect rectOf(const engine::GameObject& go) { return screenRectOf(go); }

float brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

TEST_F(PauseScreens, EscapeDarkensTheBattleUnderACardOfFourButtonsAndResumeClearsIt) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = true, .seed = 1});
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
    bot.reset();
    auto playing = shot("playing");

    input->keyPress(input->nextFrame(), engine::KeyCode::Escape);
    advance(20);  // past the card's pop-in
    auto paused = shot("paused");
    UIPausePanel* pause = engine::findObjectOfType<UIPausePanel>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    engine::GameObject& card = under("Pause", "Card");
    const PixelRect cardRect = rectOf(card);
    const Color cardColor = card.getComponent<engine::Image>()->color();
    EXPECT_GT(cardRect.width(), WIDTH / 2);
    EXPECT_LT(cardRect.height(), HEIGHT * 3 / 4);

    // Outside the card the battle shows darker than it did.
    int darker = 0, checked = 0;
    for (const glm::vec2 p : {glm::vec2(30, 30), glm::vec2(WIDTH - 30, 30), glm::vec2(30, HEIGHT - 30), glm::vec2(WIDTH - 30, HEIGHT - 30),
                              glm::vec2(WIDTH / 2, 40), glm::vec2(WIDTH / 2, HEIGHT - 40)}) {
        ++checked;
        if (brightness(colorAt(*paused, p)) < 0.7f * brightness(colorAt(*playing, p))) ++darker;
    }
    EXPECT_EQ(darker, checked) << "the shade covers the battle";

    // The card, its title and each button in its colour with a white word.
    auto cardShown = [&](const engine::Texture& image) -> ::testing::AssertionResult {
        // The card's own colour between the buttons, at its edges.
        const PixelRect edge{cardRect.x0 + 3, cardRect.y0 + 3, cardRect.x0 + 14, cardRect.y1 - 3};
        if (const float share = shareNear(image, cardColor, 0.06f, edge); share < 0.8f)
            return ::testing::AssertionFailure() << share << " of the card's colour " << rgb(cardColor) << " along its edge " << edge;
        const PixelRect title = rectOf(under("Card", "Title"));
        if (const float white = shareNear(image, WHITE, 0.15f, title); white < 0.04f)
            return ::testing::AssertionFailure() << white << " white in the title " << title;
        for (const char* name : {"Resume", "Restart", "Settings", "Quit"}) {
            engine::GameObject& button = under("Card", name);
            const PixelRect r = rectOf(button);
            const Color color = button.getComponent<engine::Image>()->color();
            const float fill = shareNear(image, color, 0.08f, r.inset(5));
            const float word = shareNear(image, WHITE, 0.15f, r.inset(5));
            if (r.x0 < cardRect.x0 || r.x1 > cardRect.x1 || r.y0 < cardRect.y0 || r.y1 > cardRect.y1)
                return ::testing::AssertionFailure() << name << " " << r << " leaves the card " << cardRect;
            if (fill < 0.5f || word < 0.03f || word > 0.45f)
                return ::testing::AssertionFailure() << name << " in " << r << ": " << fill << " of " << rgb(color) << ", " << word << " white";
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(cardShown(*paused));
    EXPECT_FALSE(cardShown(*playing));

    // Resume: the card goes and the battle shows as before.
    input->click(input->nextFrame(), rectOf(under("Card", "Resume")).centre());
    advance(3);
    auto resumed = shot("resumed");
    EXPECT_FALSE(pause->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(cardShown(*resumed));
}

}  // namespace
