// The hand hint: hidden from creation, faded in by show(), a figure-eight hand, presses ignored until
// it has been shown long enough, then one press fades it out.
#include "tests/game/input/InputTestScene.h"

#include "game/input/JoystickTutorial.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace {

using State = JoystickTutorialState;

// Fixture for an overlay that holds a background, which in turn holds the hand. Its pointers let
// tests read the alpha, the hand's position and the active flag from outside the component.
class Tutorial : public input_tests::InputScene {
protected:
    // With authoredActive true, the component's creation runs inside addComponent, before the
    // fields below are set, so hiding the overlay cannot depend on them. With false it waits until
    // the overlay is first activated.
    JoystickTutorial& build(float minShowDuration = 1.0f, bool authoredActive = true) {
        engine::RectTransform& overlay = stretched("Overlay", canvas->transform());
        overlay.gameObject().setActive(authoredActive);
        group = &overlay.gameObject().addComponent<engine::CanvasGroup>();
        engine::RectTransform& background = rect("Background", overlay);
        background.setSizeDelta({600, 400});
        engine::RectTransform& hand = rect("Hand", background);
        handRect = &hand;
        JoystickTutorial& t = overlay.gameObject().addComponent<JoystickTutorial>();
        t.background = &background;
        t.hand = &hand;
        t.canvasGroup = group;
        t.minShowDuration = minShowDuration;
        t.handSpeed = 2.0f;
        t.handMovementArea = 0.5f;
        overlayObject = &overlay.gameObject();
        return t;
    }
    // Only schedules the click: down on the next frame, up on the one after. The caller must run
    // frames for it to be seen.
    void press() {
        input->click(input->nextFrame(), {540, 960});
    }

    engine::CanvasGroup* group = nullptr;
    engine::RectTransform* handRect = nullptr;
    engine::GameObject* overlayObject = nullptr;
};

// No frame is run here, so the overlay has to be hidden by creation itself and not by a first
// update.
TEST_F(Tutorial, IsClosedAndHiddenFromCreation) {
    JoystickTutorial& t = build();
    EXPECT_EQ(t.state, State::CLOSED);
    EXPECT_FALSE(overlayObject->activeSelf());
}

TEST_F(Tutorial, ShowFadesInOverAThirdOfASecondThenWaitsForAPress) {
    JoystickTutorial& t = build(1.0f);
    frames(1);
    t.show();
    EXPECT_TRUE(overlayObject->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    frames(10);  // 1/6 s
    EXPECT_GT(group->alpha(), 0.1f);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_EQ(t.state, State::CLOSED) << "not active until the fade has ended";
    frames(12);  // past 0.35 s
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(t.state, State::ACTIVE);
    // The counter runs down from minShowDuration. Had it started at show(), the 22 frames (about
    // 0.37 s) would have brought it to roughly 0.63.
    EXPECT_LE(t.minShowCounter, 1.0f);
    EXPECT_GT(t.minShowCounter, 0.9f) << "counted from the fade's end";
}

// Samples the path at 7, 14, 21 and 28 frames. The first two fall within the fade-in, so the hand
// must already be moving then; by the last, about 0.47 s, the hint is active.
TEST_F(Tutorial, TheHandDrawsAFigureEightOverTheBackground) {
    JoystickTutorial& t = build();
    frames(1);
    t.show();
    for (int i = 0; i < 4; ++i) {
        frames(7);
        // The path follows the engine's clock, not the time since show(), so the expected point is
        // worked out from the same clock.
        const float time = static_cast<float>(engine::Time::time());
        const glm::vec3 p = handRect->localPosition();
        // handMovementArea 0.5 of 600 x 400, handSpeed 2; twice as fast vertically.
        EXPECT_NEAR(p.x, 0.5f * 300.0f * std::sin(time * 2.0f), 1e-2f) << "t = " << time;
        EXPECT_NEAR(p.y, 0.5f * 200.0f * std::sin(2.0f * time * 2.0f), 1e-2f) << "t = " << time;
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    EXPECT_EQ(t.state, State::ACTIVE);
}

TEST_F(Tutorial, PressesDuringTheFadeInAndTheMinimumTimeAreIgnoredThenOneClosesIt) {
    JoystickTutorial& t = build(1.0f);
    frames(1);
    t.show();
    press();
    frames(5);  // during the fade-in
    EXPECT_NE(t.state, State::CLOSING);
    frames(30);  // shown, 0.5 s into the minimum
    ASSERT_EQ(t.state, State::ACTIVE);
    press();
    frames(3);
    EXPECT_EQ(t.state, State::ACTIVE) << "within minShowDuration";
    // Uses up what is left of the minimum. The earlier press was let go long before, so it must
    // not be remembered and close the hint now.
    seconds(1.0);
    EXPECT_EQ(t.state, State::ACTIVE) << "nobody pressed: it stays";
    press();
    frames(1);
    EXPECT_EQ(t.state, State::CLOSING);
    frames(10);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_TRUE(overlayObject->activeSelf());
    // With the frames before, 26 since the press, about 0.43 s: enough for the fade-out to end and
    // the overlay to be switched off.
    frames(15);
    EXPECT_EQ(t.state, State::CLOSED);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(overlayObject->activeSelf());
}

// The button goes down once and never up, so no new press arrives after the minimum. Closing has
// to come from the button being held.
TEST_F(Tutorial, AHeldPressClosesItOnceTheMinimumHasPassed) {
    JoystickTutorial& t = build(0.5f);
    frames(1);
    t.show();
    input->pointerDown(input->nextFrame(), {100, 100});
    frames(30);  // fade-in and 0.15 s of the minimum, held all along
    EXPECT_EQ(t.state, State::ACTIVE);
    seconds(0.5);
    // Not compared with CLOSING, because the fade-out may be running or already over by now.
    EXPECT_NE(t.state, State::ACTIVE) << "held past the minimum";
}

// hide() comes about 0.08 s into the fade-in, and the wait of 0.5 s runs past the moment the
// fade-in would have ended. A fade-in left running would therefore show itself by setting ACTIVE.
TEST_F(Tutorial, HideDuringTheFadeInClosesIt) {
    JoystickTutorial& t = build();
    frames(1);
    t.show();
    frames(5);
    t.hide();
    EXPECT_EQ(t.state, State::CLOSING);
    seconds(0.5);
    EXPECT_EQ(t.state, State::CLOSED) << "the fade-in's end did not set it active again";
    EXPECT_FALSE(overlayObject->activeSelf());
}

TEST_F(Tutorial, AnOverlayPlacedInactiveIsShownByShow) {
    JoystickTutorial& t = build(1.0f, false);
    frames(1);
    EXPECT_EQ(t.state, State::CLOSED);
    t.show();  // its creation runs now, inside show
    EXPECT_TRUE(overlayObject->activeSelf());
    seconds(0.5);
    EXPECT_EQ(t.state, State::ACTIVE);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

// The group is taken away after build, so the error comes from show() itself.
TEST_F(Tutorial, ShowWithoutItsCanvasGroupSaysWhatToDo) {
    JoystickTutorial& t = build();
    t.canvasGroup = nullptr;
    try {
        t.show();
        FAIL() << "showed without a canvas group";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "[JoystickTutorial::show] canvasGroup is not set: give the hint the canvas group that fades the overlay.");
    }
    // The check has to come before the overlay is activated; otherwise a failed show() would leave
    // it on screen.
    EXPECT_FALSE(overlayObject->activeSelf());
}

}  // namespace
