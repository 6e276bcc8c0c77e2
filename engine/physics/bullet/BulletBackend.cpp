#include "engine/physics/bullet/BulletBackend.h"

#include "engine/core/Assert.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine::physics::bullet {
namespace {

constexpr float kMinSize = 1e-4f;           // shapes never shrink to nothing
constexpr float kMaxMargin = 0.04f;         // Bullet's usual rounding of box and cylinder edges
constexpr float kSleepLinear = 0.1f;        // below these speeds for a while, a body sleeps
constexpr float kSleepAngular = 0.1f;
constexpr float kBounceThreshold = 2.0f;    // approach speeds below this never bounce
constexpr float kPi = 3.14159265358979f;

// Bullet's callbacks are plain functions: they reach the one live backend through this.
const BulletBackend* g_backend = nullptr;
const PhysicMaterial kDefaultMaterial{};

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform toBt(const Pose& p) { return btTransform(toBt(glm::normalize(p.rotation)), toBt(p.position)); }
Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), glm::normalize(toGlm(t.getRotation()))}; }

const ObjectRecord* recordOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectRecord*>(object->getUserPointer()) : nullptr;
}

// The collider behind a contact or ray result: a compound reports its child, anything else is one part.
const PartRecord* partAt(const ObjectRecord& record, int index) {
    if (record.parts.empty()) return nullptr;
    // Bullet numbers a compound's children as we added them, one per part.
    BL_ASSERT(!record.compound || index < static_cast<int>(record.parts.size()), "a compound child index names no part of its body");
    if (record.compound && index >= 0 && index < static_cast<int>(record.parts.size()))
        return record.parts[static_cast<std::size_t>(index)].get();
    return record.parts.front().get();
}

const PartRecord* partOf(const btCollisionObjectWrapper* wrapper) {
    // A compound child and a plain shape carry their part; a mesh triangle is a temporary shape without one.
    if (auto* part = static_cast<const PartRecord*>(wrapper->getCollisionShape()->getUserPointer())) return part;
    const ObjectRecord* record = recordOf(wrapper->getCollisionObject());
    return record ? partAt(*record, -1) : nullptr;
}

bool onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1, int,
                    int) {
    const PartRecord* a = partOf(wrap0);
    const PartRecord* b = partOf(wrap1);
    const PhysicMaterial& ma = a && a->material ? *a->material : kDefaultMaterial;
    const PhysicMaterial& mb = b && b->material ? *b->material : kDefaultMaterial;
    point.m_combinedFriction = PhysicMaterial::combine(ma.friction, ma.frictionCombine, mb.friction, mb.frictionCombine);
    point.m_combinedRestitution = PhysicMaterial::combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

// Children of a compound body may sit on different layers than the rest of it.
bool childrenMayMeet(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    auto* a = static_cast<const PartRecord*>(shape0->getUserPointer());
    auto* b = static_cast<const PartRecord*>(shape1->getUserPointer());
    if (!a || !b || !g_backend) return true;
    return (g_backend->layerMatrix()[static_cast<std::size_t>(a->layer)] >> b->layer) & 1u;
}

float volumeOf(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ColliderShape::Kind::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ColliderShape::Kind::Capsule: {
            float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
            return kPi * s.radius * s.radius * cylinder + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        }
        case ColliderShape::Kind::Cylinder: return kPi * s.radius * s.radius * s.height;
        case ColliderShape::Kind::Mesh: return 0.0f;
    }
    return 0.0f;
}

std::unique_ptr<PartRecord> makePart(const PartDesc& desc) {
    // Layers index the 32-entry matrix and shift 32-bit masks; GameObject::setLayer keeps them in range.
    BL_ASSERT(desc.layer >= 0 && desc.layer < 32, "a part on a layer outside 0..31");
    auto part = std::make_unique<PartRecord>();
    part->collider = desc.collider;
    part->layer = desc.layer;
    part->trigger = desc.trigger;
    part->material = desc.material;
    part->local = toBt(desc.local);
    const ColliderShape& s = desc.shape;
    part->volume = volumeOf(s);
    auto roundEdges = [](btConvexInternalShape& shape, float smallestHalf) {
        // Bullet rounds edges by the margin inside the extents; thin shapes need a thinner one.
        shape.setMargin(std::min(kMaxMargin, 0.2f * smallestHalf));
    };
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 half = glm::max(s.halfExtents, glm::vec3(kMinSize));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            roundEdges(*box, std::min({half.x, half.y, half.z}));
            part->shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: part->shape = std::make_unique<btSphereShape>(std::max(s.radius, kMinSize)); break;
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.radius, kMinSize);
            float cylinder = std::max(0.0f, s.height - 2.0f * r);
            if (s.axis == 0) part->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (s.axis == 2) part->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else part->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderShape::Kind::Cylinder: {
            float r = std::max(s.radius, kMinSize);
            float halfHeight = std::max(s.height * 0.5f, kMinSize);
            auto cylinder = std::make_unique<btCylinderShape>(btVector3(r, halfHeight, r));
            roundEdges(*cylinder, std::min(r, halfHeight));
            part->shape = std::move(cylinder);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            part->triangles = std::make_unique<btTriangleMesh>(true, false);
            const auto& v = s.mesh->vertices;
            const auto& idx = s.mesh->indices;
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
                part->triangles->addTriangle(toBt(v[idx[i]]), toBt(v[idx[i + 1]]), toBt(v[idx[i + 2]]), false);
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(part->triangles.get(), true);
            mesh->setLocalScaling(toBt(s.meshScale));
            part->shape = std::move(mesh);
            break;
        }
    }
    part->shape->setUserPointer(part.get());
    return part;
}

// Bullet keeps (1 - damping)^dt of the velocity per step; we want 1 - drag * dt, floored at nothing.
float bulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float kept = 1.0f - drag * dt;
    if (kept <= 0.0f) return 1.0f;
    return 1.0f - std::pow(kept, 1.0f / dt);
}

// Collects every object the swept shape would run into, the earliest point on each. Surfaces that
// the motion closes in on by less than `closing` (the floor under a sliding disc, a wall it slides
// along) do not count: ordinary contacts hold those.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;  // from the object towards the swept body
        int part;          // the object's part (compound child or mesh triangle), -1 when it has one
    };
    SweepCallback(const btCollisionObject& me, const btVector3& motion, btScalar closing, btOverlappingPairCache& cache,
                  btDispatcher& dispatcher)
        : me(me), motion(motion), closing(closing), cache(cache), dispatcher(dispatcher) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &me || !other->hasContactResponse()) return false;
        // The pair filter decides (layers, one body never meeting itself), as it does for contacts.
        if (!cache.needsBroadphaseCollision(proxy, const_cast<btBroadphaseProxy*>(me.getBroadphaseHandle()))) return false;
        return dispatcher.needsCollision(&me, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* other = result.m_hitCollisionObject;
        if (other == &me || !other->hasContactResponse()) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : other->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        normal.normalize();
        if (-normal.dot(motion) < closing) return m_closestHitFraction;
        int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.object == other; });
        if (it == hits.end()) hits.push_back({other, result.m_hitFraction, normal, part});
        else if (result.m_hitFraction < it->fraction) *it = {other, result.m_hitFraction, normal, part};
        return m_closestHitFraction;  // keep sweeping: every object counts
    }

    const btCollisionObject& me;
    btVector3 motion;
    btScalar closing;
    btOverlappingPairCache& cache;
    btDispatcher& dispatcher;
    std::vector<Hit> hits;
};

float combinedBounce(const PartRecord* a, const PartRecord* b) {
    const PhysicMaterial& ma = a && a->material ? *a->material : kDefaultMaterial;
    const PhysicMaterial& mb = b && b->material ? *b->material : kDefaultMaterial;
    return PhysicMaterial::combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

btVector3 velocityOf(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getLinearVelocity() : btVector3(0, 0, 0);
}

}  // namespace

// Continuous detection. Bullet's own sweeps a sphere inside the shape, which lets a flat disc's rim
// into a wall; so each fast body's real shape is also swept along its step:
//  - before the solver, whatever it would run into gets a speculative contact: a constraint that
//    lets the body close the gap and no further, which brings it to the surface at the end of the step;
//  - after the solver, what the solved motion would still run into (a second wall, met while sliding
//    along the first) stops the body where it touches, its velocity kept for the next step's contact.
// A speculative contact cannot bounce (a bounce from it would start before the body touches), so the
// bounce is given afterwards: a body that reached a surface leaves it with the combined bounciness
// times the speed it came with.
class SweptWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    bool isPredictive(const btPersistentManifold* manifold) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == manifold) return true;
        return false;
    }
    // A removed object must leave no speculative contact behind.
    void forgetPredictive(const btCollisionObject* object) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != object && m->getBody1() != object) continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
        std::erase_if(_bounces, [&](const Bounce& b) { return b.body == object || b.other == object; });
    }
    void releaseAllPredictive() {
        releasePredictiveContacts();
        _bounces.clear();
    }

protected:
    void createPredictiveContacts(btScalar dt) override {
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);  // releases the last step's
        _bounces.clear();
        _swept.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            const ObjectRecord* record = recordOf(body);
            if (!record || record->ccdMotion <= 0.0f) continue;
            btVector3 motion = body->getLinearVelocity() * dt;  // where the step will take the centre
            if (motion.length2() <= record->ccdMotion * record->ccdMotion) continue;
            _swept.push_back({body, body->getLinearVelocity()});
            SweepCallback sweep(*body, motion, record->ccdMotion, *getBroadphase()->getOverlappingPairCache(), *m_dispatcher1);
            sweepShape(*body, motion, sweep);
            const PartRecord* ownPart = partAt(*record, -1);
            for (const auto& hit : sweep.hits) {
                // The contact Bullet makes for its own sweeps: at the body's centre, as far ahead as
                // the shape can travel before it touches.
                btVector3 travel = motion * hit.fraction;
                btScalar distance = travel.dot(-hit.normal);
                btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, hit.object);
                m_predictiveManifolds.push_back(manifold);
                btVector3 pointB = body->getWorldTransform().getOrigin() + travel;
                btVector3 localB = hit.object->getWorldTransform().inverse() * pointB;
                btManifoldPoint point(btVector3(0, 0, 0), localB, hit.normal, distance);
                int index = manifold->addManifoldPoint(point, true);
                btManifoldPoint& added = manifold->getContactPoint(index);
                added.m_combinedRestitution = 0;
                added.m_combinedFriction = 0;
                added.m_positionWorldOnA = body->getWorldTransform().getOrigin();
                added.m_positionWorldOnB = pointB;
                const ObjectRecord* otherRecord = recordOf(hit.object);
                float bounce = combinedBounce(ownPart, otherRecord ? partAt(*otherRecord, hit.part) : nullptr);
                btScalar approach = (body->getLinearVelocity() - velocityOf(hit.object)).dot(hit.normal);
                // Something it touches already has its ordinary contact, and that one bounces.
                if (bounce > 0.0f && -approach > getSolverInfo().m_restitutionVelocityThreshold && !touching(*body, *hit.object))
                    _bounces.push_back({manifold, body, hit.object, hit.normal, approach, bounce});
            }
        }
    }

    void integrateTransforms(btScalar timeStep) override {
        // The contacts kept the body off what it was heading for; what the solved motion meets now (a
        // wall beside the one it slid along, say) stops it where it touches, its velocity kept.
        _stops.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            const ObjectRecord* record = recordOf(body);
            if (!record || record->ccdMotion <= 0.0f) continue;
            btVector3 motion = body->getLinearVelocity() * timeStep;
            if (motion.length2() <= record->ccdMotion * record->ccdMotion) continue;
            // Motion the solver left (nearly) as it was has been swept already.
            auto before = std::find_if(_swept.begin(), _swept.end(), [&](const Swept& s) { return s.body == body; });
            if (before != _swept.end() && (motion - before->velocity * timeStep).length2() < 0.25f * record->ccdMotion * record->ccdMotion)
                continue;
            SweepCallback sweep(*body, motion, record->ccdMotion, *getBroadphase()->getOverlappingPairCache(), *m_dispatcher1);
            sweepShape(*body, motion, sweep);
            btScalar fraction = 1.0f;
            for (const auto& hit : sweep.hits)
                if (hit.fraction < fraction && !touching(*body, *hit.object) && !reached(*body, *hit.object)) fraction = hit.fraction;
            if (fraction < 1.0f) _stops.push_back({body, body->getWorldTransform(), fraction});
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        for (const Stop& stop : _stops) {
            btTransform at;
            btTransformUtil::integrateTransform(stop.from, stop.body->getLinearVelocity(), stop.body->getAngularVelocity(),
                                                timeStep * stop.fraction, at);
            stop.body->proceedToTransform(at);
        }
        for (const Bounce& b : _bounces) {
            // The contact pushed only if the body would have gone past the surface: then it is there now.
            if (b.manifold->getNumContacts() == 0 || b.manifold->getContactPoint(0).m_appliedImpulse <= 0.0f) continue;
            btRigidBody* other = btRigidBody::upcast(const_cast<btCollisionObject*>(b.other));
            bool otherMoves = other && !other->isStaticOrKinematicObject();
            btScalar inverseMass = b.body->getInvMass() + (otherMoves ? other->getInvMass() : 0.0f);
            btScalar now = (b.body->getLinearVelocity() - velocityOf(b.other)).dot(b.normal);
            btScalar impulse = (-b.bounce * b.approach - now) / inverseMass;
            if (impulse <= 0.0f) continue;
            b.body->applyCentralImpulse(b.normal * impulse);
            if (otherMoves) {
                other->applyCentralImpulse(-b.normal * impulse);
                other->activate(true);
            }
        }
    }

private:
    struct Bounce {
        btPersistentManifold* manifold;
        btRigidBody* body;
        const btCollisionObject* other;
        btVector3 normal;   // from the other towards the body
        btScalar approach;  // their normal speed before the step, negative
        float bounce;
    };

    // Sweeps the body's convex parts (a compound's convex children) along `motion`.
    void sweepShape(btRigidBody& body, const btVector3& motion, SweepCallback& sweep) {
        const btTransform& from = body.getWorldTransform();
        btTransform to(from.getBasis(), from.getOrigin() + motion);
        const btCollisionShape* shape = body.getCollisionShape();
        if (shape->isConvex()) {
            convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, sweep, 0.0f);
        } else if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound->getNumChildShapes(); ++c) {
                const btCollisionShape* child = compound->getChildShape(c);
                if (!child->isConvex()) continue;
                const btTransform& local = compound->getChildTransform(c);
                convexSweepTest(static_cast<const btConvexShape*>(child), from * local, to * local, sweep, 0.0f);
            }
        }
    }

    // Whether the pair has an ordinary contact from this step's collision detection.
    bool touching(const btCollisionObject& a, const btCollisionObject& b) {
        btBroadphasePair* pair = getBroadphase()->getOverlappingPairCache()->findPair(const_cast<btBroadphaseProxy*>(a.getBroadphaseHandle()),
                                                                                      const_cast<btBroadphaseProxy*>(b.getBroadphaseHandle()));
        if (!pair || !pair->m_algorithm) return false;
        _manifolds.resizeNoInitialize(0);
        pair->m_algorithm->getAllContactManifolds(_manifolds);
        for (int i = 0; i < _manifolds.size(); ++i)
            if (_manifolds[i]->getNumContacts() > 0) return true;
        return false;
    }

    // Whether a speculative contact of this step brings the body to the object's surface.
    bool reached(const btCollisionObject& body, const btCollisionObject& other) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            const btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() == &body && m->getBody1() == &other && m->getNumContacts() > 0 && m->getContactPoint(0).m_appliedImpulse > 0.0f)
                return true;
        }
        return false;
    }

    struct Swept {
        btRigidBody* body;
        btVector3 velocity;  // before the solver
    };
    struct Stop {
        btRigidBody* body;
        btTransform from;
        btScalar fraction;  // of the step's motion
    };

    // This step's, rebuilt every step.
    std::vector<Bounce> _bounces;
    std::vector<Swept> _swept;
    std::vector<Stop> _stops;
    btManifoldArray _manifolds;
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletBackend& backend) : _backend(backend) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const ObjectRecord* a = recordOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const ObjectRecord* b = recordOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        return a && b && _backend.mayMeet(*a, *b);
    }

private:
    const BulletBackend& _backend;
};

// ---------------------------------------------------------------- construction

BulletBackend::BulletBackend() {
    if (g_backend)
        throw std::logic_error("[BulletBackend::BulletBackend] A physics backend exists already; one world runs at a time.");
    _collidesWith.fill(~0u);
    // Bullet's default pools hold 4096 contact manifolds and collision algorithms, about 4 MB made at
    // once; a battle keeps far fewer alive, and past the pool Bullet allocates each one as it comes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    _configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<SweptWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _configuration.get());
    _world->setGravity(toBt(_gravity));
    _world->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    // Static objects sleep and are moved only through setFreePartPose, which updates their boxes.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<PairFilter>(*this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    gContactAddedCallback = onContactAdded;
    gCompoundChildShapePairCallback = childrenMayMeet;
    g_backend = this;
}

BulletBackend::~BulletBackend() {
    _world->releaseAllPredictive();
    for (auto& r : _bodies)
        if (r) _world->removeRigidBody(static_cast<btRigidBody*>(r->object.get()));
    for (auto& r : _free)
        if (r) _world->removeCollisionObject(r->object.get());
    _bodies.clear();
    _free.clear();
    _world.reset();
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    g_backend = nullptr;
}


// ---------------------------------------------------------------- world settings

void BulletBackend::setGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _world->setGravity(toBt(gravity));
    for (auto& r : _bodies)
        if (r) {
            applyDesc(*r);
            static_cast<btRigidBody*>(r->object.get())->activate(true);
        }
}

void BulletBackend::setLayerMatrix(const std::array<std::uint32_t, 32>& collidesWith) {
    _collidesWith = collidesWith;
    // Pairs already found stay in Bullet's cache until their boxes part: take every object out and
    // back in so that the new matrix decides afresh.
    auto refresh = [&](ObjectRecord& r) {
        r.collidesWith = 0;
        for (auto& p : r.parts) r.collidesWith |= _collidesWith[static_cast<std::size_t>(p->layer)];
        removeFromWorld(r);
        addToWorld(r);
    };
    for (auto& r : _bodies)
        if (r) refresh(*r);
    for (auto& r : _free)
        if (r) refresh(*r);
    // A sleeping body would not notice that what held it up no longer does.
    for (auto& r : _bodies)
        if (r && !r->desc.kinematic) r->object->activate(true);
}

bool BulletBackend::mayMeet(const ObjectRecord& a, const ObjectRecord& b) const {
    if (a.body != 0 && a.body == b.body) return false;  // one rigidbody never meets itself
    if ((a.collidesWith & b.layerBits) == 0) return false;
    enum class Kind { Static, Kinematic, Dynamic, Riding };
    auto kindOf = [&](const ObjectRecord& r) {
        if (r.isBody) return r.desc.kinematic ? Kind::Kinematic : Kind::Dynamic;
        if (r.body == 0) return Kind::Static;
        const ObjectRecord* ridden = findBody(r.body);
        return ridden && !ridden->desc.kinematic ? Kind::Riding : Kind::Kinematic;
    };
    Kind ka = kindOf(a);
    Kind kb = kindOf(b);
    // Triggers report whatever moves through them; solid contacts need a body that responds.
    if (a.trigger || b.trigger) return ka != Kind::Static || kb != Kind::Static;
    return ka == Kind::Dynamic || kb == Kind::Dynamic;
}

// ---------------------------------------------------------------- bodies

ObjectRecord* BulletBackend::findBody(Key body) const {
    if (body == 0 || body > _bodies.size()) return nullptr;
    return _bodies[body - 1].get();
}

ObjectRecord& BulletBackend::bodyRecord(Key body) const {
    ObjectRecord* r = findBody(body);
    if (!r) throw std::logic_error("[BulletBackend::bodyRecord] No body has key " + std::to_string(body) + ".");
    return *r;
}

btRigidBody& BulletBackend::rigid(Key body) const { return *static_cast<btRigidBody*>(bodyRecord(body).object.get()); }

void BulletBackend::buildBodyShape(ObjectRecord& r, const std::vector<PartDesc>& parts) {
    std::vector<std::unique_ptr<PartRecord>> built;
    for (const PartDesc& p : parts) built.push_back(makePart(p));
    auto oldCompound = std::move(r.compound);
    auto oldEmpty = std::move(r.empty);
    auto oldParts = std::move(r.parts);
    r.parts = std::move(built);
    r.layerBits = 0;
    r.collidesWith = 0;
    for (auto& p : r.parts) {
        r.layerBits |= 1u << p->layer;
        r.collidesWith |= _collidesWith[static_cast<std::size_t>(p->layer)];
    }
    btCollisionShape* shape = nullptr;
    if (r.parts.empty()) {
        r.empty = std::make_unique<btEmptyShape>();
        r.offset.setIdentity();
        shape = r.empty.get();
    } else if (r.parts.size() == 1) {
        // One shape: the Bullet frame sits on the collider, so the centre of mass is its centre and
        // continuous detection sees a convex shape.
        r.offset = r.parts.front()->local;
        shape = r.parts.front()->shape.get();
    } else {
        r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.parts.size()));
        for (auto& p : r.parts) r.compound->addChildShape(p->local, p->shape.get());
        r.offset.setIdentity();
        shape = r.compound.get();
    }
    auto& body = static_cast<btRigidBody&>(*r.object);
    body.setCollisionShape(shape);
}

void BulletBackend::applyDamping(ObjectRecord& r) {
    auto& body = static_cast<btRigidBody&>(*r.object);
    body.setDamping(bulletDamping(r.desc.drag, _stepSeconds), bulletDamping(r.desc.angularDrag, _stepSeconds));
}

void BulletBackend::applyDesc(ObjectRecord& r) {
    auto& body = static_cast<btRigidBody&>(*r.object);
    const BodyDesc& d = r.desc;
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (d.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);

    btVector3 inertia(0, 0, 0);
    if (d.kinematic) {
        body.setMassProps(0, inertia);
    } else {
        float mass = d.mass;
        if (r.parts.empty()) {
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        } else if (r.parts.size() == 1) {
            r.parts.front()->shape->calculateLocalInertia(mass, inertia);
        } else {
            // Mass shared by volume, each part's own inertia moved to the pivot; the pivot is the centre.
            float total = 0;
            for (auto& p : r.parts) total += p->volume;
            for (auto& p : r.parts) {
                float m = total > 0 ? mass * p->volume / total : mass / static_cast<float>(r.parts.size());
                btVector3 own;
                p->shape->calculateLocalInertia(m, own);
                btMatrix3x3 rot(p->local.getRotation());
                btMatrix3x3 tensor = rot.scaled(own) * rot.transpose();
                btVector3 o = p->local.getOrigin();
                float d2 = o.length2();
                inertia += btVector3(tensor[0][0] + m * (d2 - o.x() * o.x()), tensor[1][1] + m * (d2 - o.y() * o.y()),
                                     tensor[2][2] + m * (d2 - o.z() * o.z()));
            }
        }
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();

    btVector3 linear(d.freezePosition[0] ? 0 : 1, d.freezePosition[1] ? 0 : 1, d.freezePosition[2] ? 0 : 1);
    btVector3 angular(d.freezeRotation[0] ? 0 : 1, d.freezeRotation[1] ? 0 : 1, d.freezeRotation[2] ? 0 : 1);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // A body that cannot turn has no gyroscopic effect to work out (a thrown group, every step).
    bool turns = !(d.freezeRotation[0] && d.freezeRotation[1] && d.freezeRotation[2]);
    body.setFlags(turns ? body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                        : body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // Bullet's factors only filter what acts on the body; the speed it has along a frozen axis must go too.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    applyDamping(r);

    if (d.useGravity && !d.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(_gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }

    if (d.continuous && !r.parts.empty()) {
        // Sweeps start once a step moves the body further than half its thinnest extent.
        float inscribed = std::numeric_limits<float>::max();
        for (auto& p : r.parts) {
            auto* shape = p->shape.get();
            btVector3 aabbMin, aabbMax;
            shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
            btVector3 half = (aabbMax - aabbMin) * 0.5f;
            inscribed = std::min({inscribed, half.x(), half.y(), half.z()});
        }
        r.ccdMotion = inscribed * 0.5f;
        // Bullet's own sweep of a sphere inside the shape stays on beneath ours: it holds the centre
        // off a floor a tumbling disc's rim dips into, and off a second wall met while sliding.
        body.setCcdMotionThreshold(inscribed * 0.5f);
        body.setCcdSweptSphereRadius(inscribed * 0.9f);
    } else {
        r.ccdMotion = 0.0f;
        body.setCcdMotionThreshold(0);
    }
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (d.kinematic) body.forceActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
}

void BulletBackend::addToWorld(ObjectRecord& r) {
    if (r.isBody) _world->addRigidBody(static_cast<btRigidBody*>(r.object.get()), -1, -1);
    else _world->addCollisionObject(r.object.get(), -1, -1);
}

void BulletBackend::removeFromWorld(ObjectRecord& r) {
    wakeTouching(*r.object);
    _world->forgetPredictive(r.object.get());
    if (r.isBody) _world->removeRigidBody(static_cast<btRigidBody*>(r.object.get()));
    else _world->removeCollisionObject(r.object.get());
}

void BulletBackend::wakeTouching(const btCollisionObject& object) {
    // Bodies resting on something that goes must fall, not sleep in the air.
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == &object) other = m->getBody1();
        else if (m->getBody1() == &object) other = m->getBody0();
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void BulletBackend::addBody(Key key, const BodyDesc& desc, const Pose& pose, const std::vector<PartDesc>& parts, const glm::vec3& velocity,
                            const glm::vec3& angularVelocity) {
    if (key == 0) throw std::logic_error("[BulletBackend::addBody] Key 0 names nothing.");
    if (_bodies.size() < key) _bodies.resize(key);
    if (_bodies[key - 1]) throw std::logic_error("[BulletBackend::addBody] Body " + std::to_string(key) + " exists already.");
    auto r = std::make_unique<ObjectRecord>();
    r->isBody = true;
    r->body = key;
    r->desc = desc;
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, nullptr);
    r->object = std::make_unique<btRigidBody>(info);
    r->object->setUserPointer(r.get());
    buildBodyShape(*r, parts);
    applyDesc(*r);
    auto& body = static_cast<btRigidBody&>(*r->object);
    btTransform t = toBt(pose) * r->offset;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.setLinearVelocity(toBt(velocity) * body.getLinearFactor());
    body.setAngularVelocity(toBt(angularVelocity) * body.getAngularFactor());
    addToWorld(*r);
    applyDesc(*r);  // adding a body resets its gravity
    _bodies[key - 1] = std::move(r);
}

void BulletBackend::removeBody(Key key) {
    ObjectRecord& r = bodyRecord(key);
    removeFromWorld(r);
    _bodies[key - 1].reset();
}

void BulletBackend::setBodyParts(Key key, const std::vector<PartDesc>& parts) {
    ObjectRecord& r = bodyRecord(key);
    auto& body = static_cast<btRigidBody&>(*r.object);
    Pose pivot = bodyPose(key);
    btVector3 v = body.getLinearVelocity();
    btVector3 w = body.getAngularVelocity();
    removeFromWorld(r);
    buildBodyShape(r, parts);
    applyDesc(r);
    btTransform t = toBt(pivot) * r.offset;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    addToWorld(r);
    applyDesc(r);
    if (!r.desc.kinematic) body.activate(true);
}

void BulletBackend::setBodyDesc(Key key, const BodyDesc& desc) {
    ObjectRecord& r = bodyRecord(key);
    auto& body = static_cast<btRigidBody&>(*r.object);
    bool kindChanged = r.desc.kinematic != desc.kinematic;
    r.desc = desc;
    if (kindChanged) {
        // Bullet sorts bodies by kind when they join: a changed kind joins again.
        removeFromWorld(r);
        if (!desc.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
        applyDesc(r);
        addToWorld(r);
    }
    applyDesc(r);
    if (!desc.kinematic) body.activate(true);
}

Pose BulletBackend::bodyPose(Key key) const {
    const ObjectRecord& r = bodyRecord(key);
    return toPose(r.object->getWorldTransform() * r.offset.inverse());
}

void BulletBackend::teleportBody(Key key, const Pose& pose) {
    ObjectRecord& r = bodyRecord(key);
    auto& body = static_cast<btRigidBody&>(*r.object);
    btTransform t = toBt(pose) * r.offset;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    if (!r.desc.kinematic) body.activate(true);
    _world->updateSingleAabb(&body);
}

void BulletBackend::moveKinematic(Key key, const Pose& target) {
    ObjectRecord& r = bodyRecord(key);
    auto& body = static_cast<btRigidBody&>(*r.object);
    // Only the world transform moves: the step derives the body's velocity from where it was.
    body.setWorldTransform(toBt(target) * r.offset);
    _world->updateSingleAabb(&body);
}

glm::vec3 BulletBackend::velocity(Key key) const { return toGlm(rigid(key).getLinearVelocity()); }

void BulletBackend::setVelocity(Key key, const glm::vec3& velocity) {
    btRigidBody& body = rigid(key);
    body.setLinearVelocity(toBt(velocity) * body.getLinearFactor());
    if (!bodyRecord(key).desc.kinematic) body.activate(true);
}

glm::vec3 BulletBackend::angularVelocity(Key key) const { return toGlm(rigid(key).getAngularVelocity()); }

void BulletBackend::setAngularVelocity(Key key, const glm::vec3& angularVelocity) {
    btRigidBody& body = rigid(key);
    body.setAngularVelocity(toBt(angularVelocity) * body.getAngularFactor());
    if (!bodyRecord(key).desc.kinematic) body.activate(true);
}

void BulletBackend::addForce(Key key, const glm::vec3& force, ForceMode mode) {
    ObjectRecord& r = bodyRecord(key);
    if (r.desc.kinematic) return;
    auto& body = static_cast<btRigidBody&>(*r.object);
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(f); break;
        case ForceMode::Acceleration: body.applyCentralForce(f * r.desc.mass); break;
        case ForceMode::Impulse: body.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor()); break;
    }
    body.activate(true);
}

void BulletBackend::addTorque(Key key, const glm::vec3& torque, ForceMode mode) {
    ObjectRecord& r = bodyRecord(key);
    if (r.desc.kinematic) return;
    auto& body = static_cast<btRigidBody&>(*r.object);
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: body.applyTorque(t); break;
        case ForceMode::Acceleration: {
            btVector3 inv = body.getInvInertiaDiagLocal();
            btVector3 own(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            btMatrix3x3 worldInertia = basis.scaled(own) * basis.transpose();
            body.applyTorque(worldInertia * t);
            break;
        }
        case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor()); break;
    }
    body.activate(true);
}

bool BulletBackend::isSleeping(Key key) const { return rigid(key).getActivationState() == ISLAND_SLEEPING; }

void BulletBackend::sleep(Key key) {
    ObjectRecord& r = bodyRecord(key);
    if (r.desc.kinematic) return;
    auto& body = static_cast<btRigidBody&>(*r.object);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
}

void BulletBackend::wakeUp(Key key) {
    ObjectRecord& r = bodyRecord(key);
    if (!r.desc.kinematic) static_cast<btRigidBody&>(*r.object).activate(true);
}

void BulletBackend::movedBodies(std::vector<std::pair<Key, Pose>>& out) const {
    out.clear();
    for (const auto& r : _bodies) {
        if (!r || r->desc.kinematic) continue;
        // A body that fell asleep in this step still moved during it.
        if (!r->awakeBeforeStep && !r->object->isActive()) continue;
        out.emplace_back(r->body, toPose(r->object->getWorldTransform() * r->offset.inverse()));
    }
}

// ---------------------------------------------------------------- free parts

void BulletBackend::markFreshStatic(ObjectRecord& r) {
    // Static objects sleep, so that resting bodies cost nothing; one that appears or moves is seen
    // for one step, and the bodies in its way wake up (a sleeping body would not feel it otherwise).
    r.object->forceActivationState(ACTIVE_TAG);
    _freshStatics.push_back(r.collider);
    wakeOverlapping(*r.object);
}

void BulletBackend::wakeOverlapping(const btCollisionObject& object) {
    struct Wake : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other != self && !other->isStaticOrKinematicObject()) other->activate(true);
            return true;
        }
    } wake;
    wake.self = &object;
    btVector3 aabbMin, aabbMax;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), aabbMin, aabbMax);
    _broadphase->aabbTest(aabbMin, aabbMax, wake);
}

void BulletBackend::addFreePart(const PartDesc& desc, Key riddenBody) {
    Key key = desc.collider;
    if (key == 0) throw std::logic_error("[BulletBackend::addFreePart] Key 0 names nothing.");
    if (_free.size() < key) _free.resize(key);
    if (_free[key - 1]) throw std::logic_error("[BulletBackend::addFreePart] Collider " + std::to_string(key) + " has an object already.");
    auto r = std::make_unique<ObjectRecord>();
    r->collider = key;
    r->body = riddenBody;
    r->trigger = desc.trigger;
    PartDesc atOrigin = desc;
    atOrigin.local = {};
    r->parts.push_back(makePart(atOrigin));
    r->layerBits = 1u << desc.layer;
    r->collidesWith = _collidesWith[static_cast<std::size_t>(desc.layer)];
    r->object = std::make_unique<btCollisionObject>();
    r->object->setUserPointer(r.get());
    r->object->setCollisionShape(r->parts.front()->shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= riddenBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->object->setCollisionFlags(flags);
    r->object->setWorldTransform(toBt(desc.local));
    r->object->setInterpolationWorldTransform(toBt(desc.local));
    addToWorld(*r);
    ObjectRecord& added = *r;
    _free[key - 1] = std::move(r);
    if (riddenBody == 0) markFreshStatic(added);
}

void BulletBackend::removeFreePart(Key key) {
    if (key == 0 || key > _free.size() || !_free[key - 1])
        throw std::logic_error("[BulletBackend::removeFreePart] Collider " + std::to_string(key) + " has no object.");
    removeFromWorld(*_free[key - 1]);
    _free[key - 1].reset();
}

void BulletBackend::setFreePartPose(Key key, const Pose& world) {
    BL_ASSERT(key != 0 && key <= _free.size() && _free[key - 1], "moving a free part that was never added or was removed");
    ObjectRecord& r = *_free.at(key - 1);
    btTransform t = toBt(world);
    r.object->setWorldTransform(t);
    r.object->setInterpolationWorldTransform(t);
    _world->updateSingleAabb(r.object.get());
    if (r.body == 0) markFreshStatic(r);
}

// ---------------------------------------------------------------- step and queries

void BulletBackend::step(float seconds) {
    if (seconds <= 0) return;
    if (seconds != _stepSeconds) {
        _stepSeconds = seconds;
        for (auto& r : _bodies)
            if (r) applyDamping(*r);
    }
    for (auto& r : _bodies)
        if (r) r->awakeBeforeStep = r->object->isActive();
    // Parts that ride a body sleep and wake with it.
    for (auto& r : _free) {
        if (!r || r->body == 0) continue;
        ObjectRecord* ridden = findBody(r->body);
        bool awake = ridden && ridden->object->isActive();
        r->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
    _world->stepSimulation(seconds, 0, seconds);
    for (Key key : _freshStatics)
        if (key <= _free.size() && _free[key - 1] && _free[key - 1]->body == 0) _free[key - 1]->object->forceActivationState(ISLAND_SLEEPING);
    _freshStatics.clear();
}

void BulletBackend::touchingPairs(std::vector<TouchingPair>& pairs, std::vector<ContactData>& points) const {
    pairs.clear();
    points.clear();
    _rawPoints.clear();
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || _world->isPredictive(m)) continue;
        const ObjectRecord* r0 = recordOf(m->getBody0());
        const ObjectRecord* r1 = recordOf(m->getBody1());
        if (!r0 || !r1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const PartRecord* p0 = partAt(*r0, pt.m_index0);
            const PartRecord* p1 = partAt(*r1, pt.m_index1);
            if (!p0 || !p1) continue;
            Key a = p0->collider;
            Key b = p1->collider;
            glm::vec3 normal = toGlm(pt.m_normalWorldOnB);  // from body 1 towards body 0
            if (a > b) {
                std::swap(a, b);
                normal = -normal;
            }
            ContactData data{toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, pt.getDistance()};
            _rawPoints.push_back({(std::uint64_t{a} << 32) | b, data});
        }
    }
    std::stable_sort(_rawPoints.begin(), _rawPoints.end(), [](const RawPoint& x, const RawPoint& y) { return x.pair < y.pair; });
    for (const RawPoint& p : _rawPoints) {
        if (pairs.empty() || ((std::uint64_t{pairs.back().a} << 32) | pairs.back().b) != p.pair)
            pairs.push_back({static_cast<Key>(p.pair >> 32), static_cast<Key>(p.pair & 0xffffffffu), static_cast<std::uint32_t>(points.size()), 0});
        points.push_back(p.data);
        pairs.back().count++;
    }
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, float length, std::uint32_t mask, bool hitTriggers, bool all,
                std::vector<RayHitData>& out)
        : from(from), to(to), length(length), mask(mask), hitTriggers(hitTriggers), all(all), out(out) {
        // The default ray test against a convex shape is approximate (millimetres off on a capsule's side).
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectRecord* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!r || (r->trigger && !hitTriggers)) return false;
        return (r->layerBits & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const ObjectRecord* r = recordOf(result.m_collisionObject);
        int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const PartRecord* part = r ? partAt(*r, index) : nullptr;
        if (!part || !((mask >> part->layer) & 1u)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        float fraction = result.m_hitFraction;
        RayHitData hit{part->collider, toGlm(from.lerp(to, fraction)), toGlm(normal.normalized()), fraction * length};
        if (all) {
            // A mesh answers once per triangle: keep the nearest per collider.
            auto it = std::find_if(out.begin(), out.end(), [&](const RayHitData& h) { return h.collider == hit.collider; });
            if (it == out.end()) out.push_back(hit);
            else if (hit.distance < it->distance) *it = hit;
            return m_closestHitFraction;
        }
        m_closestHitFraction = fraction;
        m_collisionObject = result.m_collisionObject;
        if (out.empty()) out.push_back(hit);
        else out.front() = hit;
        return fraction;
    }

    btVector3 from, to;
    float length;
    std::uint32_t mask;
    bool hitTriggers;
    bool all;
    std::vector<RayHitData>& out;
};

}  // namespace

void BulletBackend::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                            bool all, std::vector<RayHitData>& out) const {
    out.clear();
    if (!(maxDistance > 0) || _world->getNumCollisionObjects() == 0) return;
    // An endless ray ends just past everything there is, which keeps Bullet's fractions precise.
    btVector3 boundsMin, boundsMax;
    _broadphase->getBroadphaseAabb(boundsMin, boundsMax);
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 c((corner & 1) ? boundsMax.x() : boundsMin.x(), (corner & 2) ? boundsMax.y() : boundsMin.y(),
                    (corner & 4) ? boundsMax.z() : boundsMin.z());
        reach = std::max(reach, glm::length(c - origin));
    }
    if (!std::isfinite(reach)) reach = 1e6f;
    float length = std::min(maxDistance, reach + 1.0f);
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + direction * length);
    RayCallback callback(from, to, length, layerMask, hitTriggers, all, out);
    _world->rayTest(from, to, callback);
}

}  // namespace engine::physics::bullet

namespace engine::physics {

std::unique_ptr<PhysicsBackend> makeBulletBackend() { return std::make_unique<bullet::BulletBackend>(); }

}  // namespace engine::physics
