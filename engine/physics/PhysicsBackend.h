#pragma once
// The narrow seam between the physics module and the library that simulates. The module speaks
// in keys it hands out (one per body, one per collider); the backend never sees a component.
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicMaterial.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::physics {

using Key = std::uint32_t;  // 0 names nothing

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One collider as the backend sees it.
struct PartDesc {
    Key collider = 0;
    ColliderShape shape;
    Pose local;  // the collider's frame in its owner's: the body's pivot for a body part, the world for a free part
    std::shared_ptr<const PhysicMaterial> material;  // null: the default surface
    int layer = 0;
    bool trigger = false;
};

struct BodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    bool continuous = false;
    std::array<bool, 3> freezePosition{false, false, false};
    std::array<bool, 3> freezeRotation{false, false, false};
};

struct ContactData {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from collider b towards collider a
    float separation = 0.0f;
};

// Two colliders touching after the last step; their points are points[first, first + count).
struct TouchingPair {
    Key a = 0;
    Key b = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct RayHitData {
    Key collider = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    virtual void setGravity(const glm::vec3& gravity) = 0;
    // collidesWith[layer] has bit L set when that layer meets layer L.
    virtual void setLayerMatrix(const std::array<std::uint32_t, 32>& collidesWith) = 0;

    // ---- bodies: a rigid body carrying the solid parts of its colliders; its pose is the pivot ----
    virtual void addBody(Key body, const BodyDesc& desc, const Pose& pose, const std::vector<PartDesc>& parts,
                         const glm::vec3& velocity, const glm::vec3& angularVelocity) = 0;
    virtual void removeBody(Key body) = 0;
    virtual void setBodyParts(Key body, const std::vector<PartDesc>& parts) = 0;
    virtual void setBodyDesc(Key body, const BodyDesc& desc) = 0;
    virtual Pose bodyPose(Key body) const = 0;
    virtual void teleportBody(Key body, const Pose& pose) = 0;
    virtual void moveKinematic(Key body, const Pose& target) = 0;  // reached at the end of the next step
    virtual glm::vec3 velocity(Key body) const = 0;
    virtual void setVelocity(Key body, const glm::vec3& velocity) = 0;
    virtual glm::vec3 angularVelocity(Key body) const = 0;
    virtual void setAngularVelocity(Key body, const glm::vec3& angularVelocity) = 0;
    virtual void addForce(Key body, const glm::vec3& force, ForceMode mode) = 0;
    virtual void addTorque(Key body, const glm::vec3& torque, ForceMode mode) = 0;
    virtual bool isSleeping(Key body) const = 0;
    virtual void sleep(Key body) = 0;
    virtual void wakeUp(Key body) = 0;
    // Dynamic bodies that the last step may have moved (awake ones), with their pivot poses.
    virtual void movedBodies(std::vector<std::pair<Key, Pose>>& out) const = 0;

    // ---- free parts: a collider with a collision object of its own (static colliders, triggers,
    // meshes); one that rides a body moves with it and never meets that body ----
    virtual void addFreePart(const PartDesc& part, Key riddenBody) = 0;
    virtual void removeFreePart(Key collider) = 0;
    virtual void setFreePartPose(Key collider, const Pose& world) = 0;

    // ---- simulation and queries ----
    virtual void step(float seconds) = 0;
    virtual void touchingPairs(std::vector<TouchingPair>& pairs, std::vector<ContactData>& points) const = 0;
    // Hits on colliders whose layer is in layerMask, within maxDistance; all of them (one per collider,
    // unsorted) or only the nearest.
    virtual void raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                         bool hitTriggers, bool all, std::vector<RayHitData>& out) const = 0;
};

std::unique_ptr<PhysicsBackend> makeBulletBackend();

}  // namespace engine::physics
