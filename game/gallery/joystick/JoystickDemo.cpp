/*
 * Each frame the stick's state and direction become a ground velocity, which is trimmed at the
 * edge of the square and given to the rigidbody. The stick and the runner are required at start;
 * the tutorial and the character may be absent.
 */
#include "game/gallery/joystick/JoystickDemo.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <stdexcept>

void JoystickDemo::start() {
    if (!_joystick || !_runner)
        throw std::invalid_argument("[JoystickDemo::start] _joystick or _runner is not set: point them at the stick and the runner's body.");
    if (JoystickTutorial* tutorial = _tutorial.get()) tutorial->show();
}

glm::vec3 JoystickDemo::velocityFor(const VirtualJoystick& stick) const {
    // A stick that isn't active gives zero, which update() still applies, so the runner halts on
    // release.
    if (stick.state != VirtualJoystickState::ACTIVE) return glm::vec3(0.0f);
    return glm::vec3(stick.direction.x, 0.0f, stick.direction.y) * _speed;
}

void JoystickDemo::update() {
    VirtualJoystick* stick = _joystick.get();
    engine::Rigidbody* runner = _runner.get();
    if (!stick || !runner) return;
    glm::vec3 velocity = velocityFor(*stick);
    // Stop at the edge of the ground rather than run off it.
    const glm::vec3 at = runner->transform().position();
    // Only the outward part is dropped, axis by axis: at x = 9 a push to the right and up still
    // runs along the edge, and a push to the left leads back in.
    if ((at.x >= _bounds && velocity.x > 0.0f) || (at.x <= -_bounds && velocity.x < 0.0f)) velocity.x = 0.0f;
    if ((at.z >= _bounds && velocity.z > 0.0f) || (at.z <= -_bounds && velocity.z < 0.0f)) velocity.z = 0.0f;
    runner->setVelocity(velocity);
    // Skipped while the stick rests, so the character keeps its last heading. Up (0, 1) gives
    // angle 0, facing +z; right (1, 0) gives 90 degrees, facing +x.
    if (engine::Transform* character = _character.get(); character && stick->state == VirtualJoystickState::ACTIVE)
        character->setRotation(glm::angleAxis(std::atan2(stick->direction.x, stick->direction.y), glm::vec3(0.0f, 1.0f, 0.0f)));
}
