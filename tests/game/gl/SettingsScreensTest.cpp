// The settings panel as a player sees it on the 540x960 phone, from real pixels: the gear on the map, the
// open card with its title, the sound switch on and then off, and the close button; the map around the
// card, the lands nearest the player above all, shows as it did before the panel opened.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"
#include "tests/game/hud/SettingsPanelParts.h"

#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"

#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;
using game_shots::shareNear;
using settings_test::SettingsPanelParts;

using SettingsScreens = game_shots::GameFrameTest;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

PixelRect rectOf(const engine::GameObject& go) { return screenRectOf(go); }
Color colourOf(const engine::GameObject& go) { return go.getComponent<engine::Image>()->color(); }

// Points on the tops of the first row's lands (two abreast), clear of their flags.
std::vector<glm::vec2> pointsOnTheFirstLands() {
    LevelHandler* continent = LevelManager::instance()->currentLevelHandler();
    std::vector<glm::vec2> points;
    for (int land = 0; land < 2 && land < continent->landCount(); ++land)
        for (const MapPart* half : {continent->levelItems()[land]->myPart(), continent->levelItems()[land]->enemyPart()}) {
            const engine::Bounds b = half->gameObject().getComponent<engine::MeshRenderer>()->bounds();
            for (const glm::vec2 off : {glm::vec2(0.4f, 0.4f), glm::vec2(-0.4f, 0.4f), glm::vec2(0.4f, -0.4f), glm::vec2(-0.4f, -0.4f)})
                points.push_back(SettingsScreens::toScreen(b.center + glm::vec3(b.extents.x * off.x, b.extents.y, b.extents.z * off.y)));
        }
    return points;
}

// A flat control: its colour fills the rectangle around a white word (or glyph), which takes a modest share.
::testing::AssertionResult filledWithALightLabel(const engine::Texture& image, const PixelRect& rect, const Color& colour,
                                                 float tolerance = 0.06f) {
    const float fill = shareNear(image, colour, tolerance, rect.inset(3));
    const float label = shareNear(image, WHITE, 0.15f, rect.inset(3));
    if (fill < 0.5f || label < 0.03f || label > 0.45f)
        return ::testing::AssertionFailure() << "in " << rect << ": " << fill << " of " << rgb(colour) << ", " << label << " of white";
    return ::testing::AssertionSuccess();
}

TEST_F(SettingsScreens, TheGearOpensACardWithTheSoundSwitchThatShowsOnAndOffAndLeavesTheFirstLandsInSight) {
    bootGame();
    advanceSeconds(2.5);
    SettingsPanelParts parts = SettingsPanelParts::find();
    auto closed = shot("closed");

    // The gear: the HUD's shade with a white glyph on it.
    const PixelRect gear = rectOf(*parts.gear);
    EXPECT_GE(gear.width(), 64);
    const Color shade = colorAt(*closed, {gear.x0 + 4.0f, gear.y0 + 4.0f}, 1);
    const float glyph = shareNear(*closed, WHITE, 0.15f, gear.inset(8));
    EXPECT_GT(glyph, 0.2f) << "the gear's glyph in " << gear;
    EXPECT_LT(glyph, 0.7f);
    const Color seaBeside = colorAt(*closed, {gear.x0 - 12.0f, gear.centre().y});
    EXPECT_LT(shade.b, seaBeside.b - 0.1f) << "the shade " << rgb(shade) << " darkens the sea " << rgb(seaBeside);

    input->click(input->nextFrame(), SettingsPanelParts::centreOf(*parts.gear));
    advance(3);
    ASSERT_TRUE(parts.panel->isOpen());
    auto open = shot("open");

    const PixelRect card = rectOf(*parts.card);
    const Color cardColour = colourOf(*parts.card);
    // The card's own dark ground shows where no row, button or word is; before it opened, the map did.
    EXPECT_GT(shareNear(*open, cardColour, 0.08f, card.inset(2)), 0.25f) << card;
    EXPECT_LT(shareNear(*closed, cardColour, 0.08f, card.inset(2)), 0.02f) << card;
    // The title is white letters across its rectangle, in the middle.
    const PixelRect title = rectOf(*parts.title);
    EXPECT_GT(shareNear(*open, WHITE, 0.15f, title), 0.08f) << title;
    EXPECT_LT(shareNear(*open, WHITE, 0.15f, {title.x0, title.y0, title.x0 + title.width() / 10, title.y1}), 0.01f)
        << "centred: nothing written at its left end";
    EXPECT_TRUE(filledWithALightLabel(*open, rectOf(*parts.close), colourOf(*parts.close)));

    // The switch, on: green, the white knob at its right end, the word on its left.
    const PixelRect sw = rectOf(parts.soundSwitch->gameObject());
    const PixelRect knob = screenRectOf(*parts.knob);
    const PixelRect left = {sw.x0, sw.y0, sw.x0 + sw.width() / 2, sw.y1};
    const Color green = parts.switchFill->color(), grey = colourOf(parts.soundSwitch->gameObject());
    const Color knobColour = parts.knob->gameObject().getComponent<engine::Image>()->color();
    EXPECT_GT(knob.x0, sw.centre().x);
    EXPECT_LT(colorDistance(colorAt(*open, knob.centre()), knobColour), 0.05f) << rgb(colorAt(*open, knob.centre()));
    EXPECT_TRUE(filledWithALightLabel(*open, left, green));
    EXPECT_LT(shareNear(*open, grey, 0.06f, sw.inset(3)), 0.02f);

    // The lands nearest the player are not under the card and look as they did; nor does the sea beside it.
    const std::vector<glm::vec2> firstLands = pointsOnTheFirstLands();
    ASSERT_GE(firstLands.size(), 8u);
    for (const glm::vec2 p : firstLands) {
        EXPECT_FALSE(p.x >= card.x0 && p.x < card.x1 && p.y >= card.y0 && p.y < card.y1) << "(" << p.x << ", " << p.y << ")";
        EXPECT_LT(colorDistance(colorAt(*closed, p), colorAt(*open, p)), 0.02f)
            << "at (" << p.x << ", " << p.y << "): " << rgb(colorAt(*closed, p)) << " then " << rgb(colorAt(*open, p));
    }
    const glm::vec2 besideCard{card.x0 - 12.0f, card.centre().y};
    EXPECT_LT(colorDistance(colorAt(*closed, besideCard), colorAt(*open, besideCard)), 0.02f) << "the press-outside area draws nothing";

    // Off: grey, the knob at the left end, the word on the right.
    input->click(input->nextFrame(), SettingsPanelParts::centreOf(parts.soundSwitch->gameObject()));
    advance(3);
    ASSERT_FALSE(parts.soundSwitch->isOn());
    auto off = shot("off");
    const PixelRect knobOff = screenRectOf(*parts.knob);
    const PixelRect right = {sw.x0 + sw.width() / 2, sw.y0, sw.x1, sw.y1};
    EXPECT_LT(knobOff.x1, sw.centre().x);
    EXPECT_LT(colorDistance(colorAt(*off, knobOff.centre()), knobColour), 0.05f);
    EXPECT_TRUE(filledWithALightLabel(*off, right, grey));
    EXPECT_LT(shareNear(*off, green, 0.06f, sw.inset(3)), 0.02f);
    // The same reading of the "on" frame fails, so it tells the two apart.
    EXPECT_FALSE(filledWithALightLabel(*open, right, grey));
}

// The haptics row under the sound row: its name clear of its switch, the switch green and then grey.
TEST_F(SettingsScreens, TheHapticsRowShowsItsNameClearOfItsSwitchAndTurnsGreyWhenOff) {
    bootGame();
    advanceSeconds(2.5);
    SettingsPanelParts parts = SettingsPanelParts::find();
    input->click(input->nextFrame(), SettingsPanelParts::centreOf(*parts.gear));
    advance(3);
    ASSERT_TRUE(parts.panel->isOpen());
    auto on = shot("haptics-on");

    const PixelRect sw = rectOf(parts.hapticSwitch->gameObject()), sound = rectOf(parts.soundSwitch->gameObject());
    EXPECT_LT(sw.y1, sound.y0) << "under the sound switch: " << sw << " " << sound;
    const PixelRect row = rectOf(SettingsPanelParts::at(*parts.panel, "Panel/Card/Rows/Haptics"));
    const PixelRect name = {row.x0 + 4, sw.y0, sw.x0 - 6, sw.y1};
    const PixelRect gap = {sw.x0 - 6, sw.y0, sw.x0, sw.y1};
    EXPECT_GT(shareNear(*on, WHITE, 0.15f, name), 0.05f) << "the row's name is written " << name;
    EXPECT_LT(shareNear(*on, WHITE, 0.15f, gap), 0.01f) << "nothing of the name runs up to the switch " << gap;
    const Color green = parts.hapticSwitch->gameObject().transform().find("Fill")->gameObject().getComponent<engine::Image>()->color();
    const Color grey = colourOf(parts.hapticSwitch->gameObject());
    EXPECT_TRUE(filledWithALightLabel(*on, {sw.x0, sw.y0, sw.x0 + sw.width() / 2, sw.y1}, green));

    input->click(input->nextFrame(), SettingsPanelParts::centreOf(parts.hapticSwitch->gameObject()));
    advance(3);
    ASSERT_FALSE(parts.hapticSwitch->isOn());
    auto off = shot("haptics-off");
    EXPECT_TRUE(filledWithALightLabel(*off, {sw.x0 + sw.width() / 2, sw.y0, sw.x1, sw.y1}, grey));
    EXPECT_LT(shareNear(*off, green, 0.06f, sw.inset(3)), 0.02f);
    EXPECT_TRUE(parts.soundSwitch->isOn()) << "the sound row is untouched";
}

}  // namespace
