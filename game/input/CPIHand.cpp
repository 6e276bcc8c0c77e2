/*
 * Moves the hand towards the pointer each frame at a bounded speed, and tweens its scale when
 * button 0 goes down or up.
 */
#include "game/input/CPIHand.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/UiTweens.h"

#include <glm/geometric.hpp>

void CPIHand::update() {
    engine::Transform& hand = transform();
    const glm::vec3 here = hand.position();
    const glm::vec2 pointer = engine::Input::mousePosition();
    const glm::vec3 target(pointer.x, pointer.y, here.z);
    const glm::vec3 toTarget = target - here;
    const float distance = glm::length(toTarget);
    const float reach = maxSpeed * engine::Time::deltaTime();
    // Within reach it lands exactly on the target, which also avoids dividing by a zero distance.
    // At 3000 units a second, a 0.02 s frame reaches 60 units.
    hand.setPosition(distance <= reach ? target : here + toTarget / distance * reach);

    if (engine::Input::getMouseButtonDown(0)) {
        _scaleTween.kill();
        _scaleTween = engine::doScale(hand, scaleOnPress, SCALE_DURATION);
    }
    if (engine::Input::getMouseButtonUp(0)) {
        _scaleTween.kill();
        _scaleTween = engine::doScale(hand, 1.0f, SCALE_DURATION);
    }
}
