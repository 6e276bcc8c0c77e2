/*
 * Follows the body's speed from frame to frame to find the end of a flight, and turns the speed of
 * an impact into a camera kick. The two effects share no state.
 */
#include "game/battle/feel/GroupFeel.h"

#include "game/battle/feel/CameraShake.h"

#include "engine/physics/Collision.h"

#include <glm/geometric.hpp>

#include <algorithm>

void GroupFeel::start() { _body = getComponent<engine::Rigidbody>(); }

void GroupFeel::update() {
    if (!_body) return;
    const float speed = glm::length(_body->velocity());
    if (speed >= _restSpeed) {
        _topSpeed = std::max(_topSpeed, speed);
        return;
    }
    if (_topSpeed >= _puffSpeed) {
        if (_dust) _dust->emit(_dustCount);
        ++_puffs;
    }
    // Cleared at rest, so one flight raises dust at most once.
    _topSpeed = 0.0f;
}

void GroupFeel::onCollisionEnter(const engine::Collision& collision) {
    const float speed = glm::length(collision.relativeVelocity);
    if (speed < _shakeSpeed) return;
    // The floor keeps the division below valid when both speeds are set equal.
    const float span = std::max(1e-3f, _fullShakeSpeed - _shakeSpeed);
    // With the default speeds a knock at 40 kicks with 0.3, one at 100 with 0.65, and 160 or more
    // with 1.
    CameraShake::kick(0.3f + 0.7f * std::min(1.0f, (speed - _shakeSpeed) / span));
}
