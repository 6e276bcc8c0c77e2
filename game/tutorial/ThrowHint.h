#pragma once
// The first land's lesson in throwing, shown without a word: a hand glides onto one of the player's
// ready groups, presses, pulls back and lets go, and while it pulls the aim line and its arrow grow
// from the group exactly as the player's own drag draws them. It repeats, with a pause between
// showings, until the player's first throw of the run; from then on it never shows again, neither on
// this land nor after a reload.
//
// It only shows while the fight runs and no finger is down: a press of the player's hides it at once
// and a press that throws nothing lets it start over. It throws nothing, and its pictures take no
// pointer events, so a press on the hand reaches the group under it.
//
// It sits on the land's tutorial objects, which the land shows only while it is the battle arena. Its
// own transform gives the way forward (+z, toward the opponent): the hand pulls back against it.
#include "game/battle/ControlGroup.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class ThrowHint : public engine::Component {
    BL_COMPONENT(ThrowHint)
public:
    // One showing, in seconds: a pause, then the hand fades in onto the group, presses, pulls back,
    // holds the pull, and lets go (the line goes at once, the hand lifts and fades).
    static constexpr float PAUSE = 0.8f;
    static constexpr float APPEAR = 0.4f;
    static constexpr float PRESS = 0.25f;
    static constexpr float PULL = 1.1f;
    static constexpr float HOLD = 0.4f;
    static constexpr float LET_GO = 0.35f;
    static constexpr float CYCLE = PAUSE + APPEAR + PRESS + PULL + HOLD + LET_GO;

    // The hand at one moment of a showing; every change is eased in and out.
    struct Pose {
        float alpha = 0.0f;     // 0 hidden, 1 fully shown
        float approach = 0.0f;  // 1 still gliding in from aside, 0 on its point
        float press = 0.0f;     // 0 hovering, 1 pressed down
        float pull = 0.0f;      // share of the pull length, 0 on the group
        bool aiming = false;    // the line and arrow show
    };
    // The pose `t` seconds into a showing (taken modulo CYCLE).
    static Pose poseAt(float t);

    // What the hint shows this frame.
    const Pose& pose() const { return _pose; }
    bool showing() const { return _pose.alpha > 0.0f; }
    // The group the hand works on; null while it rests.
    ControlGroup* target() const { return _target.get(); }
    // Where the fingertip is, in screen pixels from the bottom-left (as the hand is drawn).
    glm::vec2 fingertip() const { return _fingertip; }
    // The player has thrown in this run: the hint is gone for good.
    bool retired() const { return _retired; }

protected:
    void lateUpdate() override;
    void onDisable() override;

private:
    bool keepTarget();
    void show(const Pose& pose);
    void rest();

    engine::Ref<engine::RectTransform> _hand;     // placed at the fingertip each frame
    engine::Ref<engine::RectTransform> _pointer;  // the picture, pivoted on its fingertip: glides and presses
    engine::Ref<engine::RectTransform> _shadow;   // under the picture, nearer as the hand presses
    engine::Ref<engine::CanvasGroup> _fade;
    engine::Ref<engine::LineRenderer> _line;      // drawn like the player's aim line
    engine::Ref<engine::Transform> _arrowHead;
    float _pullLength = 9.0f;                     // world units; the launch speed it shows is well short of the most
    float _pressedScale = 0.85f;
    glm::vec2 _approachOffset{60.0f, -90.0f};     // canvas units: where the glide starts, beside the point
    glm::vec2 _shadowOffset{16.0f, -22.0f};       // canvas units, hovering
    glm::vec2 _pressedShadowOffset{5.0f, -7.0f};

    float _clock = 0.0f;
    Pose _pose;
    glm::vec2 _fingertip{0.0f};
    engine::Ref<ControlGroup> _target;
    bool _retired = false;

    BOOST_DESCRIBE_CLASS(ThrowHint, (engine::Component), (), (),
                         (_hand, _pointer, _shadow, _fade, _line, _arrowHead, _pullLength, _pressedScale, _approachOffset,
                          _shadowOffset, _pressedShadowOffset))
};
