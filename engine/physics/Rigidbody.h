#pragma once
// A body moved by the physics: it carries the colliders on its object and below it (down to the
// next Rigidbody). The physics owns its transform while it is dynamic; a kinematic body follows
// its transform and pushes dynamic ones.
#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsSlot.h"

#include <boost/describe/class.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class PhysicsModule;

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) == static_cast<std::uint32_t>(flags);
}

// Continuous (the default) sweeps a fast body's shape along its motion each step, so that it cannot
// pass a thin wall; a slow body costs nothing extra. Discrete only looks where the steps land.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
    BL_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    // Copies the settings; the copy starts at rest.
    Rigidbody(const Rigidbody& other);

    // ---- motion ----
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);  // replaces the velocity and wakes the body
    glm::vec3 angularVelocity() const;            // radians per second, world axes
    void setAngularVelocity(const glm::vec3& angularVelocity);
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // ---- placement ----
    glm::vec3 position() const;
    void setPosition(const glm::vec3& position);  // teleports
    glm::quat rotation() const;
    void setRotation(const glm::quat& rotation);  // teleports
    // A kinematic body travels there during the next step, pushing what it meets; a dynamic one teleports.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    // ---- settings ----
    float mass() const { return _mass; }
    void setMass(float mass);  // > 0
    // Slowing per second: each step keeps (1 - drag * step) of the velocity, never less than nothing.
    float drag() const { return _drag; }
    void setDrag(float drag);  // >= 0
    float angularDrag() const { return _angularDrag; }
    void setAngularDrag(float drag);  // >= 0
    bool useGravity() const { return _useGravity; }
    void setUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void setIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return _constraints; }
    void setConstraints(RigidbodyConstraints constraints);  // freezes world axes
    CollisionDetectionMode collisionDetectionMode() const { return _detection; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    // ---- sleep ----
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    bool wantsFrameCallbacks() const override { return false; }
    void onEnable() override;
    void onDisable() override;

    // ---- used by the physics module ----
    std::uint64_t revision() const { return _revision; }  // grows with every change of settings
    PhysicsSlot& physicsSlot() { return _slot; }
    // The velocities kept while the body is outside the world.
    glm::vec3 storedVelocity() const { return _velocity; }
    glm::vec3 storedAngularVelocity() const { return _angularVelocity; }
    void storeVelocities(const glm::vec3& linear, const glm::vec3& angular) {
        _velocity = linear;
        _angularVelocity = angular;
    }

private:
    void settingsChanged() { ++_revision; }
    PhysicsModule* inWorld() const { return _slot.module; }  // set exactly while the body is registered

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    CollisionDetectionMode _detection = CollisionDetectionMode::Continuous;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    std::uint64_t _revision = 0;
    PhysicsSlot _slot;
    BOOST_DESCRIBE_CLASS(Rigidbody, (Component), (), (),
                         (_mass, _drag, _angularDrag, _useGravity, _isKinematic, _constraints, _detection))
};

}  // namespace engine
