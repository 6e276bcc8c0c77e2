/*
 * Passes a body's motion, placement and sleep calls to the physics backend while the body is
 * registered, and otherwise falls back to its own fields or its transform where a fallback exists.
 * Motion calls first get the module from inWorld(), then ask liveBody for a key; a null module or
 * a zero key means there is no simulated body to act on. Settings take a different path: a setter
 * stores the value and raises the revision counter without calling the module. Enabling and
 * disabling the component registers and unregisters the body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsModule.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The negated test also rejects NaN, which fails every comparison; a plain value < 0 would let it
// through. Callers check before they store, so a rejected value changes nothing.
void requireNonNegative(float value, const char* where) {
    if (!(value >= 0.0f))
        throw std::invalid_argument(std::string("[Rigidbody::") + where + "] The drag must be 0 or more, not " + std::to_string(value) + ".");
}

}  // namespace

// Velocities, revision and physics slot are left out and take their in-class defaults, so the copy
// doesn't share the source's registration. A new setting must be added to this list, or copies
// silently get its default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      _mass(other._mass),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _useGravity(other._useGravity),
      _isKinematic(other._isKinematic),
      _constraints(other._constraints),
      _detection(other._detection) {}

// ---- motion: straight to the simulation when the body is in it, else kept for when it joins ----

glm::vec3 Rigidbody::velocity() const {
    // liveBody takes a non-const reference, hence the cast in a const getter.
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(const_cast<Rigidbody&>(*this))) return m->backend().velocity(key);
    return _velocity;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    // For a live body the value goes to the backend alone: this call leaves _velocity, and so
    // storedVelocity(), as it was.
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) return m->backend().setVelocity(key, velocity);
    _velocity = velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(const_cast<Rigidbody&>(*this))) return m->backend().angularVelocity(key);
    return _angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& angularVelocity) {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) return m->backend().setAngularVelocity(key, angularVelocity);
    _angularVelocity = angularVelocity;
}

// Outside the world nothing steps, so a force has nothing to act on.
void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) m->backend().addForce(key, force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) m->backend().addTorque(key, torque, mode);
}

// ---- placement ----

glm::vec3 Rigidbody::position() const {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(const_cast<Rigidbody&>(*this))) return m->backend().bodyPose(key).position;
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(const_cast<Rigidbody&>(*this))) return m->backend().bodyPose(key).rotation;
    return transform().rotation();
}

void Rigidbody::setPosition(const glm::vec3& position) {
    // A teleport needs a whole pose, so the current rotation is read back and sent along with the
    // new position.
    if (PhysicsModule* m = inWorld()) return m->teleport(*this, {position, rotation()});
    transform().setPosition(position);
}

void Rigidbody::setRotation(const glm::quat& rotation) {
    if (PhysicsModule* m = inWorld()) return m->teleport(*this, {position(), rotation});
    transform().setRotation(rotation);
}

void Rigidbody::movePosition(const glm::vec3& position) {
    // Outside the world there is no step to travel during, so the move lands on the transform at
    // once.
    if (PhysicsModule* m = inWorld()) return m->moveKinematic(*this, {position, rotation()});
    transform().setPosition(position);
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
    if (PhysicsModule* m = inWorld()) return m->moveKinematic(*this, {position(), rotation});
    transform().setRotation(rotation);
}

// ---- settings: the next step (or the next call that acts on the body) applies them ----

void Rigidbody::setMass(float mass) {
    // Zero, negatives and NaN all throw here, before the mass or the revision changes.
    if (!(mass > 0.0f))
        throw std::invalid_argument("[Rigidbody::setMass] The mass must be above 0, not " + std::to_string(mass) + ".");
    _mass = mass;
    settingsChanged();
}

void Rigidbody::setDrag(float drag) {
    requireNonNegative(drag, "setDrag");
    _drag = drag;
    settingsChanged();
}

void Rigidbody::setAngularDrag(float drag) {
    requireNonNegative(drag, "setAngularDrag");
    _angularDrag = drag;
    settingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    _useGravity = use;
    // The revision grows even if the flag already had this value.
    settingsChanged();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    _isKinematic = kinematic;
    settingsChanged();
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    settingsChanged();
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    _detection = mode;
    settingsChanged();
}

// ---- sleep ----

bool Rigidbody::isSleeping() const {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(const_cast<Rigidbody&>(*this))) return m->backend().isSleeping(key);
    // Without a live body the answer is awake, even after a call to sleep(), which does nothing
    // then.
    return false;
}

void Rigidbody::sleep() {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) m->backend().sleep(key);
}

void Rigidbody::wakeUp() {
    if (PhysicsModule* m = inWorld())
        if (physics::Key key = m->liveBody(*this)) m->backend().wakeUp(key);
}

void Rigidbody::onEnable() { PhysicsModule::current().addBody(*this); }

void Rigidbody::onDisable() {
    // Unlike onEnable, this accepts that no module exists; then there is nothing to unregister
    // from.
    if (PhysicsModule* m = PhysicsModule::existing()) m->removeBody(*this);
}

}  // namespace engine
