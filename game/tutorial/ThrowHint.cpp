#include "game/tutorial/ThrowHint.h"

#include "game/battle/BattleMath.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/battle/LandInPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Easing.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};
constexpr int PRIMARY_POINTER = 0;
constexpr float SHORTEST_LINE = 0.05f;  // world units: shorter has no direction for the arrow to take

// Eased progress through a phase that starts at `start` and lasts `length`.
float through(float t, float start, float length) {
    return engine::easing::evaluate(engine::Ease::InOutQuad, glm::clamp((t - start) / length, 0.0f, 1.0f));
}

// The ground (anything but a group) under a point; the point itself over no ground.
glm::vec3 groundUnder(const glm::vec3& point) {
    constexpr float PROBE = 20.0f;
    const engine::Ray down(point + glm::vec3(0.0f, PROBE, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f));
    const auto hit = engine::Physics::raycast(down, 2.0f * PROBE, engine::Physics::AllLayers & ~(1 << GroupController::GROUP_LAYER));
    return hit ? hit->point : point;
}

}  // namespace

ThrowHint::Pose ThrowHint::poseAt(float t) {
    t = std::fmod(t, CYCLE);
    if (t < 0.0f) t += CYCLE;
    constexpr float appear = PAUSE, press = appear + APPEAR, pull = press + PRESS, hold = pull + PULL, letGo = hold + HOLD;
    Pose pose;
    if (t < appear) return pose;
    const float in = through(t, appear, APPEAR);
    const float out = through(t, letGo, LET_GO);
    pose.alpha = in * (1.0f - out);
    pose.approach = 1.0f - in;
    pose.press = through(t, press, PRESS) * (1.0f - out);
    pose.pull = through(t, pull, PULL);
    pose.aiming = t >= pull && t < letGo;
    return pose;
}

void ThrowHint::lateUpdate() {
    // The run's first throw ends the lesson, on whichever land and scene it was made.
    if (_retired) return;
    if (GroupController::throwCount() > 0) {
        _retired = true;
        rest();
        if (engine::RectTransform* hand = _hand.get()) hand->gameObject().setActive(false);
        return;
    }
    const bool fingerDown = engine::Input::getMouseButton(PRIMARY_POINTER) || engine::Input::getMouseButtonUp(PRIMARY_POINTER);
    if (GameManager::gameState() != GameState::PLAYING || fingerDown) {
        rest();
        return;
    }
    _clock += engine::Time::deltaTime();
    if (_clock >= CYCLE) {
        _clock = std::fmod(_clock, CYCLE);
        _target = nullptr;  // each showing takes the best group of that moment
    }
    if (!keepTarget()) {
        rest();
        return;
    }
    show(poseAt(_clock));
}

void ThrowHint::onDisable() { rest(); }

bool ThrowHint::keepTarget() {
    if (ControlGroup* group = _target.get(); group && group->groupType() == GroupType::Player && group->canMove()) return true;
    // A group that went away in mid-showing is not swapped for another under the hand.
    if (_clock >= PAUSE) return false;
    _target = nullptr;
    const LandInPlay* land = LandInPlay::current();
    if (!land) return false;
    // The ready group nearest the arena's middle (this object's place), where the hand and its pull
    // show best on any screen.
    const glm::vec3 middle = transform().position();
    const glm::vec3 across = transform().right();
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<ControlGroup>& ref : land->groups()) {
        ControlGroup* group = ref.get();
        if (!group || !group->gameObject().activeInHierarchy() || group->groupType() != GroupType::Player || !group->canMove())
            continue;
        const float off = std::abs(glm::dot(group->transform().position() - middle, across));
        if (off < best) {
            best = off;
            _target = group;
        }
    }
    return _target.get() != nullptr;
}

void ThrowHint::show(const Pose& pose) {
    engine::Camera* camera = engine::Camera::main();
    ControlGroup* group = _target.get();
    if (!camera || !group) {
        rest();
        return;
    }
    glm::vec3 back = -transform().forward();
    back.y = 0.0f;
    back = battle::normalized(back);
    // The pull as the player's drag makes it: the finger behind the group, the aim from the finger to
    // the group, level. The hand is drawn on the ground under the finger, where the player's own press
    // would meet it, so that a drag that copies the hand draws this very line.
    const glm::vec3 g = group->transform().position();
    const glm::vec3 finger = g + back * (_pullLength * pose.pull);
    const glm::vec3 s = camera->worldToScreenPoint(groundUnder(finger));
    _fingertip = {s.x, s.y};
    _pose = pose;

    if (engine::CanvasGroup* fade = _fade.get()) fade->setAlpha(pose.alpha);
    if (engine::RectTransform* hand = _hand.get()) hand->setPosition({s.x, s.y, 0.0f});
    if (engine::RectTransform* pointer = _pointer.get()) {
        pointer->setAnchoredPosition(_approachOffset * pose.approach);
        pointer->setLocalScale(glm::vec3(glm::mix(1.0f, _pressedScale, pose.press)));
    }
    if (engine::RectTransform* shadow = _shadow.get()) shadow->setAnchoredPosition(glm::mix(_shadowOffset, _pressedShadowOffset, pose.press));

    const glm::vec3 aim = g - finger;
    const bool aiming = pose.aiming && glm::length(aim) >= SHORTEST_LINE;
    if (engine::LineRenderer* line = _line.get()) {
        if (aiming) {
            line->setPositionCount(2);
            line->setPosition(0, g);
            line->setPosition(1, g + aim);
        } else {
            line->setPositionCount(0);
        }
    }
    if (engine::Transform* arrow = _arrowHead.get()) {
        arrow->setPosition(aiming ? g + aim : OUT_OF_SIGHT);
        if (aiming) arrow->setRotation(battle::lookRotation(aim));
    }
}

void ThrowHint::rest() {
    _clock = 0.0f;
    _pose = Pose{};
    _target = nullptr;
    if (engine::CanvasGroup* fade = _fade.get()) fade->setAlpha(0.0f);
    if (engine::LineRenderer* line = _line.get()) line->setPositionCount(0);
    if (engine::Transform* arrow = _arrowHead.get()) arrow->setPosition(OUT_OF_SIGHT);
}
