// The hand pointer: it follows the pointer no faster than maxSpeed and shrinks while pressed.
#include "tests/game/input/InputTestScene.h"

#include "game/input/CPIHand.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

namespace {

using input_tests::near2;

// Fixture for one hand on the canvas. Tests script input, run frames, then read the hand's world
// position and local scale.
class Hand : public input_tests::InputScene {
protected:
    // Both anchors sit in the canvas's lower-left corner, so at scale 1 the anchored position is
    // also the screen pixel and at() can be compared with pointer coordinates directly.
    CPIHand& build() {
        engine::RectTransform& r = rect("Hand", canvas->transform());
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setAnchoredPosition({100, 100});
        hand = &r;
        CPIHand& h = r.gameObject().addComponent<CPIHand>();
        h.maxSpeed = 600.0f;  // 10 pixels a frame at 60 Hz
        h.scaleOnPress = 0.6f;
        return h;
    }
    glm::vec2 at() const { return glm::vec2(hand->position()); }
    float scale() const { return hand->localScale().x; }

    engine::RectTransform* hand = nullptr;
};

// The pointer is 100 away along (60, 80), so each 10-pixel step is (6, 8): (106, 108) after one
// frame, (154, 172) after nine, and the tenth lands on the target.
TEST_F(Hand, FollowsThePointerAtMostMaxSpeedAFrame) {
    build();
    input->pointerMove(input->nextFrame(), {160, 180});  // 100 away: (60, 80)
    frames(1);
    EXPECT_TRUE(near2(at(), {106, 108}));
    frames(8);
    EXPECT_TRUE(near2(at(), {154, 172}));
    frames(1);
    EXPECT_TRUE(near2(at(), {160, 180})) << "arrives without overshooting";
    frames(5);
    EXPECT_TRUE(near2(at(), {160, 180}));
}

TEST_F(Hand, ShrinksWhilePressedAndGrowsBackOnRelease) {
    build();
    input->pointerDown(input->nextFrame(), {100, 100});
    frames(1);
    frames(4);
    EXPECT_LT(scale(), 1.0f);
    EXPECT_GT(scale(), 0.6f);
    frames(10);  // past 0.15 s
    EXPECT_FLOAT_EQ(scale(), 0.6f);
    EXPECT_FLOAT_EQ(hand->localScale().y, 0.6f);
    input->pointerUp(input->nextFrame());
    // Eleven frames are about 0.18 s, enough for the grow to finish.
    frames(11);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(Hand, AReleaseDuringTheShrinkStopsItAndGrowsBack) {
    build();
    input->click(input->nextFrame(), {100, 100});  // up on the next frame
    frames(2);
    EXPECT_EQ(engine::Tween::engine().activeCount(), 1u) << "the shrink was stopped when the grow began";
    // Longer than the 0.15 s shrink, so a shrink still running would have shown its end value by
    // now.
    frames(20);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "the shrink was stopped, not left to end at 0.6";
}

}  // namespace
