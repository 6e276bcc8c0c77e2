/*
 * Registers a collider with the physics module while it is enabled, and marks changed settings
 * with a revision the module compares when it syncs.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsModule.h"

#include <stdexcept>
#include <string>

namespace engine {

void Collider::setIsTrigger(bool trigger) {
    _isTrigger = trigger;
    settingsChanged();
}

void Collider::setSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    _material = std::move(material);
    settingsChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsModule* physics = _slot.module;
    return physics ? physics->attachedRigidbody(const_cast<Collider&>(*this)) : nullptr;
}

void Collider::requireNonNegative(float value, const char* where, const char* what) {
    // Negating >= also rejects NaN, which fails the comparison.
    if (!(value >= 0.0f))
        throw std::invalid_argument(std::string("[") + where + "] The " + what + " must be 0 or more, not " + std::to_string(value) + ".");
}

void Collider::onEnable() { PhysicsModule::current().addCollider(*this); }

void Collider::onDisable() {
    // Uses existing(), not current(), so that leaving does not add a physics module to a world
    // without one.
    if (PhysicsModule* physics = PhysicsModule::existing()) physics->removeCollider(*this);
}

void Collider::onDestroy() {
    if (PhysicsModule* physics = PhysicsModule::existing()) physics->colliderDestroyed();
}

}  // namespace engine
