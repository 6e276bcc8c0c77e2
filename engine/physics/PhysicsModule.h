#pragma once
// The world's physics. Each fixed step: bring moved transforms, new or changed colliders and bodies
// into the simulation, take one step, write the dynamic bodies' poses back to their transforms, then
// tell the colliders' objects which contacts and trigger overlaps began or ended, once each.
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsModule final : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    static PhysicsModule& current();   // the current world's, made on first use
    static PhysicsModule* existing();  // null when there is no world or it has no physics yet

    void fixedStep(float step) override;

    // What the steps have cost so far (wall time of each whole step: sync, simulation, poses, contacts),
    // for profiling figures; resetStepStats starts a new count.
    struct StepStats {
        std::uint64_t steps = 0;
        double seconds = 0.0;
    };
    const StepStats& stepStats() const { return _stepStats; }
    void resetStepStats() { _stepStats = {}; }

    // ---- settings and queries (Physics forwards here) ----
    glm::vec3 gravity() const { return _gravity; }
    void setGravity(const glm::vec3& gravity);
    void ignoreLayerCollision(int layerA, int layerB, bool ignore);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void setQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    // Brings moved transforms and changed colliders into the simulation now (steps and queries do it themselves).
    void syncTransforms();

    // ---- used by Rigidbody and Collider ----
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // A collider being destroyed: contact ends that name it are told now, while it can still be named.
    void colliderDestroyed();
    Rigidbody* attachedRigidbody(Collider& collider);
    // The body's key in the backend, making it first if it is new; 0 when it is outside the world.
    // Inline for a body made already with its settings heard: velocity reads ask many times a frame.
    physics::Key liveBody(Rigidbody& body) {
        const int index = body.physicsSlot().index;
        if (index >= 0 && static_cast<std::size_t>(index) < _bodies.size()) {
            const BodySlot& slot = _bodies[static_cast<std::size_t>(index)];
            if (slot.used && slot.live && slot.revision == body.revision() && slot.rigidbody.id() == body.instanceId())
                return keyOf(index);
        }
        return makeLive(body);
    }
    physics::PhysicsBackend& backend() { return *_backend; }
    void teleport(Rigidbody& body, const physics::Pose& pose);
    void moveKinematic(Rigidbody& body, const physics::Pose& target);

private:
    StepStats _stepStats;
    struct BodySlot {
        Ref<Rigidbody> rigidbody;
        bool used = false;
        bool live = false;        // made in the backend
        bool partsDirty = true;   // its colliders changed since the backend last heard
        std::uint64_t revision = 0;
        physics::Pose seen;       // the transform's pose as last written or pushed
        std::optional<physics::Pose> target;  // a kinematic move for the next step
        glm::vec3 velocityBefore{0.0f};
    };
    enum class Place { None, Part, Free };  // nowhere (no shape), inside its body, an object of its own
    struct ColliderSlot {
        Ref<Collider> collider;
        bool used = false;
        bool resolved = false;        // its body is known
        physics::Key body = 0;        // the body it belongs to (or rides); 0: static
        std::vector<ObjectId> chain;  // its transform and the ancestors', to notice re-parenting
        Place place = Place::None;
        physics::PartDesc built;      // as the backend last heard
        physics::Key builtRide = 0;
        std::uint64_t revision = 0;
        glm::vec3 scale{0.0f};
        bool synced = false;  // built as it stood at the last sync, world matrix `placed`
        glm::mat4 placed{0.0f};
    };
    struct Touch {
        std::uint64_t key;  // (a << 32) | b, a < b
        bool trigger;
    };
    struct Event {
        enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit } kind;
        Ref<GameObject> receiver;
        Ref<Collider> other;
        Collision collision;
    };

    static physics::Key keyOf(int index) { return static_cast<physics::Key>(index + 1); }
    physics::Key makeLive(Rigidbody& body);  // liveBody's other cases
    BodySlot* bodySlot(physics::Key key);
    ColliderSlot* colliderSlot(physics::Key key);
    void sync();
    void syncCollider(ColliderSlot& slot, physics::Key key);
    void syncBodies();
    void detach(ColliderSlot& slot, physics::Key key);
    physics::Key resolveBody(const Collider& collider) const;
    bool chainChanged(const ColliderSlot& slot, const Collider& collider) const;
    static std::vector<ObjectId> chainOf(const Collider& collider);
    physics::BodyDesc bodyDesc(const Rigidbody& body) const;
    std::vector<physics::PartDesc> partsOf(physics::Key body) const;
    void pullPoses();
    void findContacts();
    void endPairsOf(physics::Key collider);
    void queuePairEvents(const Touch& touch, bool enter, const physics::ContactData* points, std::uint32_t count,
                         std::vector<Event>& out);
    glm::vec3 bodyVelocity(physics::Key collider, bool beforeStep);
    void deliver(std::vector<Event>& events);
    void deliverPendingEnds();
    void pushLayerMatrix();
    bool castRay(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers, bool all);
    RaycastHit makeHit(const physics::RayHitData& data);

    std::unique_ptr<physics::PhysicsBackend> _backend;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> _collidesWith{};
    bool _queriesHitTriggers = true;

    std::vector<BodySlot> _bodies;
    std::vector<int> _freeBodies;
    std::vector<ColliderSlot> _colliders;
    std::vector<int> _freeColliders;
    bool _attachmentsDirty = false;  // a body came or went: every collider looks for its body again
    bool _structureDirty = false;    // something new waits to be built

    std::vector<Touch> _touching;  // sorted by key
    std::vector<Event> _pendingEnds;

    // scratch
    std::vector<std::pair<physics::Key, physics::Pose>> _moved;
    std::vector<physics::TouchingPair> _pairs;
    std::vector<physics::ContactData> _points;
    std::vector<Touch> _now;
    std::vector<std::size_t> _nowPairs;  // _now[i] came from _pairs[_nowPairs[i]]
    std::vector<physics::RayHitData> _rayHits;
};

}  // namespace engine
