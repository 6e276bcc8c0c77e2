#pragma once
// A hand pointer for recordings and demos: it follows the pointer at a bounded speed and shrinks
// while the pointer is pressed. It sits on the hand's own object, under an overlay canvas, so its
// position is in screen pixels.
#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

#include <boost/describe/class.hpp>

class CPIHand : public engine::Component {
    BL_COMPONENT(CPIHand)
public:
    static constexpr float SCALE_DURATION = 0.15f;

    // ---- settings ----
    float scaleOnPress = 0.8f;  // uniform scale while pressed
    float maxSpeed = 3000.0f;   // screen units per second

protected:
    void update() override;

private:
    engine::TweenHandle _scaleTween;

    BOOST_DESCRIBE_CLASS(CPIHand, (engine::Component), (scaleOnPress, maxSpeed), (), ())
};
