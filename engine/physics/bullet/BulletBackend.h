#pragma once
// The physics backend on Bullet: one rigid body per Rigidbody (its solid colliders as one shape),
// one collision object per free collider, a pair filter for layers and body kinds, and per-contact
// surface values from the colliders' materials.
#include "engine/physics/PhysicsBackend.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace engine::physics::bullet {

// One collider inside a collision object; the user pointer of its Bullet shape.
struct PartRecord {
    Key collider = 0;
    int layer = 0;
    bool trigger = false;
    std::shared_ptr<const PhysicMaterial> material;
    std::unique_ptr<btTriangleMesh> triangles;  // the mesh data a mesh shape reads
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // in the owner's frame
    float volume = 0.0f;
};

// One Bullet collision object; its user pointer.
struct ObjectRecord {
    bool isBody = false;
    Key body = 0;      // the body it is, or the body a free part rides; 0: static
    Key collider = 0;  // a free part's collider
    std::uint32_t layerBits = 0;     // layers of its parts
    std::uint32_t collidesWith = 0;  // layers any of its parts meets
    bool trigger = false;
    bool awakeBeforeStep = false;
    float ccdMotion = 0.0f;  // a body moving further in a step is swept; 0: never
    BodyDesc desc;
    std::vector<std::unique_ptr<PartRecord>> parts;
    std::unique_ptr<btCompoundShape> compound;  // a body with several solid parts
    std::unique_ptr<btEmptyShape> empty;        // a body without any
    btTransform offset = btTransform::getIdentity();  // the Bullet frame in the pivot frame
    std::unique_ptr<btCollisionObject> object;        // a btRigidBody for a body
};

class SweptWorld;
class PairFilter;

class BulletBackend final : public PhysicsBackend {
public:
    BulletBackend();
    ~BulletBackend() override;

    void setGravity(const glm::vec3& gravity) override;
    void setLayerMatrix(const std::array<std::uint32_t, 32>& collidesWith) override;

    void addBody(Key body, const BodyDesc& desc, const Pose& pose, const std::vector<PartDesc>& parts, const glm::vec3& velocity,
                 const glm::vec3& angularVelocity) override;
    void removeBody(Key body) override;
    void setBodyParts(Key body, const std::vector<PartDesc>& parts) override;
    void setBodyDesc(Key body, const BodyDesc& desc) override;
    Pose bodyPose(Key body) const override;
    void teleportBody(Key body, const Pose& pose) override;
    void moveKinematic(Key body, const Pose& target) override;
    glm::vec3 velocity(Key body) const override;
    void setVelocity(Key body, const glm::vec3& velocity) override;
    glm::vec3 angularVelocity(Key body) const override;
    void setAngularVelocity(Key body, const glm::vec3& angularVelocity) override;
    void addForce(Key body, const glm::vec3& force, ForceMode mode) override;
    void addTorque(Key body, const glm::vec3& torque, ForceMode mode) override;
    bool isSleeping(Key body) const override;
    void sleep(Key body) override;
    void wakeUp(Key body) override;
    void movedBodies(std::vector<std::pair<Key, Pose>>& out) const override;

    void addFreePart(const PartDesc& part, Key riddenBody) override;
    void removeFreePart(Key collider) override;
    void setFreePartPose(Key collider, const Pose& world) override;

    void step(float seconds) override;
    void touchingPairs(std::vector<TouchingPair>& pairs, std::vector<ContactData>& points) const override;
    void raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                 bool all, std::vector<RayHitData>& out) const override;

    // ---- used by the pair filter ----
    bool mayMeet(const ObjectRecord& a, const ObjectRecord& b) const;
    const std::array<std::uint32_t, 32>& layerMatrix() const { return _collidesWith; }

private:
    ObjectRecord& bodyRecord(Key body) const;
    ObjectRecord* findBody(Key body) const;
    btRigidBody& rigid(Key body) const;
    void buildBodyShape(ObjectRecord& record, const std::vector<PartDesc>& parts);
    void applyDesc(ObjectRecord& record);
    void applyDamping(ObjectRecord& record);
    void addToWorld(ObjectRecord& record);
    void removeFromWorld(ObjectRecord& record);
    void wakeTouching(const btCollisionObject& object);
    void markFreshStatic(ObjectRecord& record);
    void wakeOverlapping(const btCollisionObject& object);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<SweptWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    std::array<std::uint32_t, 32> _collidesWith{};
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    float _stepSeconds = 0.02f;

    std::vector<std::unique_ptr<ObjectRecord>> _bodies;  // by body key - 1
    std::vector<std::unique_ptr<ObjectRecord>> _free;    // by collider key - 1
    std::vector<Key> _freshStatics;                      // static free parts awake for one step

    // scratch for touchingPairs
    struct RawPoint {
        std::uint64_t pair;
        ContactData data;
    };
    mutable std::vector<RawPoint> _rawPoints;
};

}  // namespace engine::physics::bullet
