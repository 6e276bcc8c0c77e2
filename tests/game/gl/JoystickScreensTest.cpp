// The joystick scene as a player sees it: the hand hint over the field until the first press after
// its minimum time, the stick where the finger went down with its knob pushed the drag's way, and the
// character running that way; on release the stick goes and the character stops.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/input/JoystickTutorial.h"
#include "game/input/VirtualJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;
using game_shots::shareNear;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color KNOB(1.0f, 0.84f, 0.35f, 1.0f);  // the knob's tint in content/scenes/gallery/Joystick.json

bool blue(const Color& c) { return c.b > c.r + 0.3f && c.b > c.g + 0.3f; }  // the player's character's body
float brightness(const Color& c) { return c.r + c.g + c.b; }
bool green(const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }  // the field

class JoystickScreens : public game_shots::GalleryFrameTest {
protected:
    glm::vec3 runner() const { return world->activeScene().rootGameObjects()[4]->transform().position(); }
    // Where the body shows: a little above the runner's feet.
    static glm::vec2 body(const glm::vec3& feet) { return toScreen(feet + glm::vec3(0.0f, 1.6f, 0.0f)); }
};

TEST_F(JoystickScreens, TheHintShowsUntilAPressThenADragRunsTheCharacterThatWay) {
    bootScene("joystick");
    ASSERT_EQ(world->activeScene().rootGameObjects()[4]->name(), "Runner");
    JoystickTutorial* hint = world->findObjectOfType<JoystickTutorial>(true);
    VirtualJoystick* stick = world->findObjectOfType<VirtualJoystick>();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(stick, nullptr);
    advance(60);  // the hint has faded in
    auto before = shot("hint");
    const PixelRect hand = screenRectOf(*hint->hand).inset(8);
    const PixelRect panel = screenRectOf(*hint->background);
    const PixelRect panelLeft{panel.x0 + 4, panel.y0 + 4, panel.x0 + 60, panel.y1 - 4};  // away from where the stick will be
    EXPECT_EQ(hint->state, JoystickTutorialState::ACTIVE);
    EXPECT_GT(shareNear(*before, WHITE, 0.08f, hand), 0.2f) << "the white hand on the panel";
    const Color panelBefore = colorAt(*before, panelLeft.centre());
    const glm::vec3 start = runner();
    EXPECT_TRUE(blue(colorAt(*before, body(start)))) << rgb(colorAt(*before, body(start)));

    // Press at (270, 300) and drag 120 pixels up over ten frames, then hold.
    const glm::vec2 press(270.0f, 300.0f);
    std::uint64_t f = input->nextFrame();
    input->pointerDown(f, press);
    for (int i = 1; i <= 10; ++i) input->pointerMove(f + static_cast<std::uint64_t>(i), press + glm::vec2(0.0f, 12.0f * i));
    advance(40);
    auto dragging = shot("dragging");
    EXPECT_EQ(stick->state, VirtualJoystickState::ACTIVE);
    const glm::vec3 moved = runner();
    EXPECT_GT(moved.z - start.z, 3.0f) << "up the screen is away from the camera";
    EXPECT_NEAR(moved.x, start.x, 0.05f);
    EXPECT_TRUE(blue(colorAt(*dragging, body(moved)))) << "the character where it ran to " << rgb(colorAt(*dragging, body(moved)));
    EXPECT_TRUE(green(colorAt(*dragging, body(start)))) << "and not where it was " << rgb(colorAt(*dragging, body(start)));
    const float knobTravel = stick->insideMaxDistance;  // canvas units are pixels at 540 x 960
    EXPECT_LT(colorDistance(colorAt(*dragging, press + glm::vec2(0.0f, knobTravel)), KNOB), 0.1f)
        << "the knob pushed up " << rgb(colorAt(*dragging, press + glm::vec2(0.0f, knobTravel)));
    EXPECT_LT(colorDistance(colorAt(*dragging, press + glm::vec2(stick->joystickSize * 0.48f - 4.0f, 0.0f), 1), WHITE), 0.1f)
        << "the ring of the base round the press";
    EXPECT_EQ(hint->state, JoystickTutorialState::CLOSED);
    const Color panelAfter = colorAt(*dragging, panelLeft.centre());
    EXPECT_TRUE(green(panelAfter)) << "the hint has faded away " << rgb(panelAfter);
    EXPECT_LT(brightness(panelBefore), brightness(panelAfter) - 0.3f)
        << "the panel darkened the field while it showed: " << rgb(panelBefore) << " then " << rgb(panelAfter);
    EXPECT_LT(shareNear(*dragging, WHITE, 0.08f, {hand.x0, hand.y0, hand.x0 + 20, hand.y1}), 0.05f);

    input->pointerUp(input->nextFrame());
    advance(2);
    const glm::vec3 stopped = runner();
    advance(30);
    auto released = shot("released");
    EXPECT_EQ(stick->state, VirtualJoystickState::INACTIVE);
    EXPECT_LT(glm::length(runner() - stopped), 0.01f) << "the character stops when the finger lifts";
    EXPECT_TRUE(green(colorAt(*released, press + glm::vec2(0.0f, knobTravel)))) << "the stick has gone";
    EXPECT_TRUE(green(colorAt(*released, press + glm::vec2(stick->joystickSize * 0.48f - 4.0f, 0.0f), 1)));
}

}  // namespace
