/*
 * Keeps a physics backend in step with the world's Rigidbody and Collider components and turns its
 * results back into transforms, contact callbacks and ray hits. Components register into slots
 * whose index plus one is the key the backend knows them by. sync() pushes changes, colliders
 * before bodies, since colliders decide which bodies need new parts. fixedStep() runs sync, the
 * simulation, the pose pull and the contact comparison in that order. Contacts that end because a
 * collider leaves are queued in _pendingEnds and delivered later. Ray queries sync first, so they
 * see moves made since the last step.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

using physics::Key;
using physics::Pose;

namespace {

// Exact on purpose: it detects that someone wrote the transform, so a recorded pose must be read
// back from the transform it is compared with.
bool samePose(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

// A child collider's place in its body is recomputed every step; float noise must not rebuild the body.
bool nearPose(const Pose& a, const Pose& b) {
    // The squared distance is compared, so 1e-8 allows an offset of 0.0001. The abs is there
    // because a quaternion and its negation are the same rotation.
    glm::vec3 d = a.position - b.position;
    return glm::dot(d, d) < 1e-8f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

void checkLayer(int layer, const char* where) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range(std::string("[Physics::") + where + "] Layer " + std::to_string(layer) + " is outside 0..31.");
}

}  // namespace

PhysicsModule::PhysicsModule() : _backend(physics::makeBulletBackend()) {
    // Every layer starts out meeting every other: a set bit means that the two collide.
    _collidesWith.fill(~0u);
    _backend->setGravity(_gravity);
}

PhysicsModule::~PhysicsModule() {
    // Whatever still holds a slot here (a body or collider outliving its world's physics) must not
    // reach this module through it any more.
    auto leave = [](PhysicsSlot& slot) {
        slot.index = -1;
        slot.module = nullptr;
    };
    for (BodySlot& slot : _bodies)
        if (Rigidbody* body = slot.used ? slot.rigidbody.get() : nullptr) leave(body->physicsSlot());
    for (ColliderSlot& slot : _colliders)
        if (Collider* collider = slot.used ? slot.collider.get() : nullptr) leave(collider->physicsSlot());
}

// Adds the module on first use. Code that is only leaving the world uses existing() instead, which
// gives null rather than creating anything.
PhysicsModule& PhysicsModule::current() { return World::current().moduleOrAdd<PhysicsModule>(); }

PhysicsModule* PhysicsModule::existing() { return World::exists() ? World::current().module<PhysicsModule>() : nullptr; }

PhysicsModule::BodySlot* PhysicsModule::bodySlot(Key key) {
    // Key 0 names nothing and key 3 names slot 2. A key whose slot has been freed gives null, so
    // callers can look up keys from older contacts.
    if (key == 0 || key > _bodies.size() || !_bodies[key - 1].used) return nullptr;
    return &_bodies[key - 1];
}

PhysicsModule::ColliderSlot* PhysicsModule::colliderSlot(Key key) {
    if (key == 0 || key > _colliders.size() || !_colliders[key - 1].used) return nullptr;
    return &_colliders[key - 1];
}

// ---------------------------------------------------------------- settings

void PhysicsModule::setGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _backend->setGravity(gravity);
}

void PhysicsModule::ignoreLayerCollision(int a, int b, bool ignore) {
    checkLayer(a, "ignoreLayerCollision");
    checkLayer(b, "ignoreLayerCollision");
    // The matrix is kept symmetric: ignoring layers 8 and 9 clears bit 9 of row 8 and bit 8 of row
    // 9. getIgnoreLayerCollision relies on this, as it reads one row only.
    auto set = [&](int row, int column) {
        if (ignore) _collidesWith[static_cast<std::size_t>(row)] &= ~(1u << column);
        else _collidesWith[static_cast<std::size_t>(row)] |= 1u << column;
    };
    set(a, b);
    set(b, a);
    pushLayerMatrix();
}

bool PhysicsModule::getIgnoreLayerCollision(int a, int b) const {
    checkLayer(a, "getIgnoreLayerCollision");
    checkLayer(b, "getIgnoreLayerCollision");
    return ((_collidesWith[static_cast<std::size_t>(a)] >> b) & 1u) == 0;
}

void PhysicsModule::pushLayerMatrix() { _backend->setLayerMatrix(_collidesWith); }

// ---------------------------------------------------------------- registration

void PhysicsModule::addBody(Rigidbody& body) {
    // A second registration is ignored, so a body holds at most one slot.
    if (body.physicsSlot().registered()) return;
    int index;
    // Freed slots are reused before the list grows, which means that a key can later name a
    // different body. Nothing may keep a body's key past removeBody.
    if (!_freeBodies.empty()) {
        index = _freeBodies.back();
        _freeBodies.pop_back();
        BL_ASSERT(!_bodies[static_cast<std::size_t>(index)].used, "a free body slot is in use: a body slot was freed twice");
    } else {
        index = static_cast<int>(_bodies.size());
        _bodies.emplace_back();
    }
    BodySlot& slot = _bodies[static_cast<std::size_t>(index)];
    slot = BodySlot{};
    slot.rigidbody = Ref<Rigidbody>(body);
    slot.used = true;
    body.physicsSlot().index = index;
    body.physicsSlot().module = this;
    // Colliders below the new body may now belong to it, so the next sync resolves the owner of
    // each one again. The backend hears of the body in that sync, not here.
    _attachmentsDirty = true;
    _structureDirty = true;
}

void PhysicsModule::removeBody(Rigidbody& body) {
    if (!body.physicsSlot().registered()) return;
    int index = body.physicsSlot().index;
    Key key = keyOf(index);
    BL_ASSERT_INDEX(index, _bodies.size());
    BodySlot& slot = _bodies[static_cast<std::size_t>(index)];
    // The id holds the generation: a slot reused for a new body after a double free tells apart here.
    BL_ASSERT(slot.used && slot.rigidbody.id() == body.instanceId(),
              "the body's slot holds another body: the slot was freed twice, or the index is another world's");
    // Its colliders leave it now: none may point at a body key that is handed out again.
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        ColliderSlot& c = _colliders[i];
        if (!c.used || c.body != key) continue;
        // Detaching comes before the body key is cleared, because detach() uses that key to find
        // the body. Clearing resolved makes the next sync look for another body further up, or
        // leave the collider static.
        detach(c, keyOf(static_cast<int>(i)));
        c.body = 0;
        c.resolved = false;
    }
    // The velocities are read while the backend still has the body. syncBodies() passes the stored
    // ones to addBody, so a body that is registered again can start from them.
    if (slot.live) {
        body.storeVelocities(_backend->velocity(key), _backend->angularVelocity(key));
        _backend->removeBody(key);
    }
    slot = BodySlot{};
    _freeBodies.push_back(index);
    body.physicsSlot().index = -1;
    body.physicsSlot().module = nullptr;
    _attachmentsDirty = true;
}

void PhysicsModule::addCollider(Collider& collider) {
    if (collider.physicsSlot().registered()) return;
    int index;
    if (!_freeColliders.empty()) {
        index = _freeColliders.back();
        _freeColliders.pop_back();
        BL_ASSERT(!_colliders[static_cast<std::size_t>(index)].used, "a free collider slot is in use: a collider slot was freed twice");
    } else {
        index = static_cast<int>(_colliders.size());
        _colliders.emplace_back();
    }
    ColliderSlot& slot = _colliders[static_cast<std::size_t>(index)];
    slot = ColliderSlot{};
    slot.collider = Ref<Collider>(collider);
    slot.used = true;
    collider.physicsSlot().index = index;
    collider.physicsSlot().module = this;
    _structureDirty = true;
}

void PhysicsModule::removeCollider(Collider& collider) {
    if (!collider.physicsSlot().registered()) return;
    int index = collider.physicsSlot().index;
    Key key = keyOf(index);
    BL_ASSERT_INDEX(index, _colliders.size());
    ColliderSlot& slot = _colliders[static_cast<std::size_t>(index)];
    BL_ASSERT(slot.used && slot.collider.id() == collider.instanceId(),
              "the collider's slot holds another collider: the slot was freed twice, or the index is another world's");
    // Must run before the slot is reset: the exit events find the receiver, the other side and the
    // velocities through the slots. Once the slot is cleared and its key reused, a pair left in
    // _touching would name the wrong collider.
    endPairsOf(key);
    detach(slot, key);
    slot = ColliderSlot{};
    _freeColliders.push_back(index);
    collider.physicsSlot().index = -1;
    collider.physicsSlot().module = nullptr;
}

// removeCollider() only queues the exits of the contacts it breaks. This sends them during
// destruction rather than leaving them for the next step.
void PhysicsModule::colliderDestroyed() { deliverPendingEnds(); }

void PhysicsModule::detach(ColliderSlot& slot, Key key) {
    // A free part leaves the backend at once, while a body part only marks its body, whose whole
    // part list is sent again by syncBodies(). The slot keeps its body key and its last built
    // description.
    if (slot.place == Place::Free) _backend->removeFreePart(key);
    if (slot.place == Place::Part)
        if (BodySlot* b = bodySlot(slot.body)) b->partsDirty = true;
    slot.place = Place::None;
    slot.synced = false;
}

Rigidbody* PhysicsModule::attachedRigidbody(Collider& collider) {
    if (!collider.physicsSlot().registered()) return nullptr;
    BL_ASSERT_INDEX(collider.physicsSlot().index, _colliders.size());
    ColliderSlot* slot = &_colliders[static_cast<std::size_t>(collider.physicsSlot().index)];
    // A reparented collider would still name its old body, so a stale attachment costs a full sync
    // before the answer is read. With nothing changed, the check is just a walk up the parents.
    if (_attachmentsDirty || !slot->resolved || chainChanged(*slot, collider)) sync();
    BodySlot* body = bodySlot(slot->body);
    return body ? body->rigidbody.get() : nullptr;
}

Key PhysicsModule::makeLive(Rigidbody& body) {
    if (!body.physicsSlot().registered()) return 0;
    Key key = keyOf(body.physicsSlot().index);
    BodySlot* slot = bodySlot(key);
    BL_ASSERT(slot && slot->rigidbody.id() == body.instanceId(), "a registered body has no slot of its own in this physics");
    // A body enabled since the last sync has a slot but does not exist in the backend yet. Syncing
    // creates it, and a result of 0 tells the caller that there is nothing to act on.
    if (!slot->live) sync();
    if (!slot->live) return 0;
    // Settings changed since the last step take effect before anyone acts on the body.
    if (slot->revision != body.revision()) {
        _backend->setBodyDesc(key, bodyDesc(body));
        slot->revision = body.revision();
    }
    return key;
}

void PhysicsModule::teleport(Rigidbody& body, const Pose& pose) {
    Transform& t = body.transform();
    // The transform is written before the backend is asked for, so a body outside the simulation
    // still moves.
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
    Key key = liveBody(body);
    if (!key) return;
    BodySlot& slot = *bodySlot(key);
    // The pose is read back because writing it through a parent may round it, and samePose() would
    // take the difference for another move. Dropping the target keeps a pending kinematic move
    // from undoing the jump.
    slot.seen = {t.position(), t.rotation()};
    slot.target.reset();
    _backend->teleportBody(key, slot.seen);
}

void PhysicsModule::moveKinematic(Rigidbody& body, const Pose& target) {
    Key key = liveBody(body);
    // Only a live kinematic body can travel to its target during a step. Any other body jumps
    // there now.
    if (!key || !body.isKinematic()) {
        teleport(body, target);
        return;
    }
    // Held until the step: syncBodies() gives it to the backend and pullPoses() puts the transform
    // there. A second call before the step replaces the first target.
    bodySlot(key)->target = target;
}

// ---------------------------------------------------------------- sync

void PhysicsModule::syncTransforms() { sync(); }

void PhysicsModule::sync() {
    // Colliders go first because they set partsDirty, which syncBodies() then acts on. The
    // attachments flag is cleared only after the loop, so each collider gets to see it.
    for (std::size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].used) syncCollider(_colliders[i], keyOf(static_cast<int>(i)));
    _attachmentsDirty = false;
    syncBodies();
    _structureDirty = false;
}

// The chain holds the ids of the transforms from the collider's up to the root: walking transforms
// alone (not their objects) keeps this check cheap enough to run for every collider every step.
std::vector<ObjectId> PhysicsModule::chainOf(const Collider& collider) {
    std::vector<ObjectId> chain;
    for (const Transform* t = &collider.transform(); t; t = t->parent()) chain.push_back(t->instanceId());
    return chain;
}

bool PhysicsModule::chainChanged(const ColliderSlot& slot, const Collider& collider) const {
    std::size_t i = 0;
    for (const Transform* t = &collider.transform(); t; t = t->parent(), ++i)
        if (i >= slot.chain.size() || slot.chain[i] != t->instanceId()) return true;
    // Catches a chain that became shorter: with ids 5, 3, 1 stored and only 5, 3 walked, i ends at
    // 2 and not 3. The loop itself catches a longer chain or a different parent.
    return i != slot.chain.size();
}

Key PhysicsModule::resolveBody(const Collider& collider) const {
    // Searches from the collider's own object upwards, so the nearest body wins. An unregistered
    // Rigidbody is passed over, and one further up may then own the collider.
    for (const GameObject* go = &collider.gameObject(); go; go = go->parentObject())
        for (Rigidbody* rb : go->getComponents<Rigidbody>())
            if (rb->physicsSlot().registered()) return keyOf(rb->physicsSlot().index);
    return 0;
}

void PhysicsModule::syncCollider(ColliderSlot& slot, Key key) {
    Collider* c = slot.collider.get();
    if (!c) {
        // Gone without leaving (it never does through the world; be safe all the same).
        endPairsOf(key);
        detach(slot, key);
        slot = ColliderSlot{};
        _freeColliders.push_back(static_cast<int>(key - 1));
        return;
    }
    if (_attachmentsDirty || !slot.resolved || chainChanged(slot, *c)) {
        Key body = resolveBody(*c);
        slot.chain = chainOf(*c);
        slot.resolved = true;
        if (body != slot.body) {
            // Runs while slot.body still holds the old key, so the old body is marked to drop this
            // part. It also clears place and synced, which defeats the shortcut below and forces a
            // rebuild under the new owner.
            detach(slot, key);
            slot.body = body;
        }
    }
    const Transform& t = c->transform();
    // Most colliders are static floors and borders that never change: a glance tells.
    const glm::mat4& matrix = t.localToWorldMatrix();
    // Parts are left out of this shortcut because their pose is relative to the body: the body can
    // move while the collider's own matrix stays the same.
    if (slot.synced && slot.place != Place::Part && slot.revision == c->revision() && matrix == slot.placed &&
        c->gameObject().layer() == slot.built.layer && c->isTrigger() == slot.built.trigger &&
        c->sharedMaterial().get() == slot.built.material.get())
        return;
    glm::vec3 scale = t.lossyScale();
    // Asking the collider for its shape is put off until its settings or scale change. Otherwise
    // the shape built last time is used again.
    bool fresh = slot.place == Place::None || slot.revision != c->revision() || scale != slot.scale;
    ColliderShape shape = fresh ? c->shape(scale) : slot.built.shape;
    slot.revision = c->revision();
    slot.scale = scale;
    int layer = c->gameObject().layer();
    bool trigger = c->isTrigger();
    std::shared_ptr<const PhysicMaterial> material = c->sharedMaterial();
    // Only a solid, non-mesh collider with a body becomes part of that body. Triggers, meshes and
    // static colliders get an object of their own, and an empty mesh gets none.
    Place place = shape.empty() ? Place::None
                  : (slot.body && !trigger && shape.kind != ColliderShape::Kind::Mesh) ? Place::Part
                                                                                        : Place::Free;
    Pose pose;
    if (place == Place::Part) {
        // resolveBody gives keys of registered bodies, and removeBody clears them from every collider.
        BL_ASSERT(bodySlot(slot.body), "a collider is a part of a body key that names no body");
        const Transform& bt = bodySlot(slot.body)->rigidbody->transform();
        // On the body's own object the offset is just the scaled center with no rotation, which
        // avoids rounding from a trip through world space.
        if (&bt == &t) {
            pose.position = c->localCenter() * scale;
        } else {
            // Takes the world position back into the body's frame: with an unrotated body at (10,
            // 0, 0), a center at (12, 1, 0) lands at (2, 1, 0). The body's scale is not divided
            // out, since shapes already carry theirs.
            glm::quat inverse = glm::inverse(bt.rotation());
            pose.position = inverse * (t.transformPoint(c->localCenter()) - bt.position());
            pose.rotation = glm::normalize(inverse * t.rotation());
        }
    } else if (place == Place::Free) {
        pose = {t.transformPoint(c->localCenter()), t.rotation()};
    }

    // Materials are compared by pointer, so editing a shared one causes no rebuild. A free part is
    // also rebuilt when the body it rides changes, because that body is fixed when the part is
    // added.
    bool rebuild = place != slot.place || shape != slot.built.shape || layer != slot.built.layer || trigger != slot.built.trigger ||
                   material != slot.built.material || (place == Place::Free && slot.builtRide != slot.body);
    if (rebuild) {
        detach(slot, key);
        slot.built = physics::PartDesc{key, shape, pose, material, layer, trigger};
        slot.builtRide = slot.body;
        slot.place = place;
        if (place == Place::Free) _backend->addFreePart(slot.built, slot.body);
        if (place == Place::Part) bodySlot(slot.body)->partsDirty = true;
    } else if (place == Place::Part && !nearPose(pose, slot.built.local)) {
        // The pose is stored only once it differs enough, so small drifts add up against the last
        // pose sent and cannot creep past the tolerance unnoticed.
        slot.built.local = pose;
        bodySlot(slot.body)->partsDirty = true;
    } else if (place == Place::Free && !samePose(pose, slot.built.local)) {
        slot.built.local = pose;
        _backend->setFreePartPose(key, pose);
    }
    slot.synced = true;
    slot.placed = matrix;
}

physics::BodyDesc PhysicsModule::bodyDesc(const Rigidbody& rb) const {
    physics::BodyDesc d;
    d.mass = rb.mass();
    d.drag = rb.drag();
    d.angularDrag = rb.angularDrag();
    d.useGravity = rb.useGravity();
    d.kinematic = rb.isKinematic();
    d.continuous = rb.collisionDetectionMode() == CollisionDetectionMode::Continuous;
    RigidbodyConstraints c = rb.constraints();
    d.freezePosition = {hasAll(c, RigidbodyConstraints::FreezePositionX), hasAll(c, RigidbodyConstraints::FreezePositionY),
                        hasAll(c, RigidbodyConstraints::FreezePositionZ)};
    d.freezeRotation = {hasAll(c, RigidbodyConstraints::FreezeRotationX), hasAll(c, RigidbodyConstraints::FreezeRotationY),
                        hasAll(c, RigidbodyConstraints::FreezeRotationZ)};
    return d;
}

std::vector<physics::PartDesc> PhysicsModule::partsOf(Key body) const {
    std::vector<physics::PartDesc> parts;
    // Goes through every collider, which is affordable because it runs only when a body is added
    // or its parts are dirty. Triggers and meshes are free parts and so do not appear.
    for (const ColliderSlot& c : _colliders)
        if (c.used && c.body == body && c.place == Place::Part) parts.push_back(c.built);
    return parts;
}

void PhysicsModule::syncBodies() {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        BodySlot& slot = _bodies[i];
        if (!slot.used) continue;
        Key key = keyOf(static_cast<int>(i));
        Rigidbody* rb = slot.rigidbody.get();
        if (!rb) continue;  // leaves through removeBody, which its onDisable calls
        const Transform& t = rb->transform();
        Pose now{t.position(), t.rotation()};
        if (!slot.live) {
            // The first sync after registration hands over everything at once: settings, pose,
            // parts and stored velocities. The flags are then brought up to date so that the next
            // sync does not send the same again.
            _backend->addBody(key, bodyDesc(*rb), now, partsOf(key), rb->storedVelocity(), rb->storedAngularVelocity());
            slot.live = true;
            slot.partsDirty = false;
            slot.revision = rb->revision();
            slot.seen = now;
            continue;
        }
        if (slot.revision != rb->revision()) {
            _backend->setBodyDesc(key, bodyDesc(*rb));
            slot.revision = rb->revision();
        }
        if (slot.partsDirty) {
            _backend->setBodyParts(key, partsOf(key));
            slot.partsDirty = false;
        }
        // An explicit target takes precedence over a transform that was moved by hand.
        if (slot.target) {
            _backend->moveKinematic(key, *slot.target);
        } else if (!samePose(now, slot.seen)) {
            // Someone moved the transform: a kinematic body travels there, a dynamic one jumps.
            if (rb->isKinematic()) _backend->moveKinematic(key, now);
            else _backend->teleportBody(key, now);
            // Recorded so that one move is sent once. Without it each later sync would teleport a
            // dynamic body back to this pose.
            slot.seen = now;
        }
    }
}

// ---------------------------------------------------------------- step

void PhysicsModule::fixedStep(float step) {
    const auto started = std::chrono::steady_clock::now();
    sync();
    // Collisions change velocities during the step, so they are saved beforehand. Enter events
    // report the speed at which two colliders met, not the speed after the bounce.
    for (std::size_t i = 0; i < _bodies.size(); ++i)
        if (_bodies[i].used && _bodies[i].live) _bodies[i].velocityBefore = _backend->velocity(keyOf(static_cast<int>(i)));
    _backend->step(step);
    // Transforms are updated before contacts are delivered, so callbacks see the positions the
    // step produced.
    pullPoses();
    findContacts();
    ++_stepStats.steps;
    _stepStats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void PhysicsModule::pullPoses() {
    _backend->movedBodies(_moved);
    for (const auto& [key, pose] : _moved) {
        BodySlot* slot = bodySlot(key);
        Rigidbody* rb = slot ? slot->rigidbody.get() : nullptr;
        if (!rb) continue;
        Transform& t = rb->transform();
        t.setPositionAndRotation(pose.position, pose.rotation);
        // Remembers the pose as the transform returns it, so the next sync does not mistake the
        // module's own write for a move by someone else.
        slot->seen = {t.position(), t.rotation()};
    }
    // movedBodies() reports dynamic bodies only, so a kinematic body with a target is placed here.
    // The target lasts one step and is cleared even if its Rigidbody has gone.
    for (BodySlot& slot : _bodies) {
        if (!slot.used || !slot.target) continue;
        if (Rigidbody* rb = slot.rigidbody.get()) {
            Transform& t = rb->transform();
            t.setPositionAndRotation(slot.target->position, slot.target->rotation);
            slot.seen = {t.position(), t.rotation()};
        }
        slot.target.reset();
    }
}

glm::vec3 PhysicsModule::bodyVelocity(Key collider, bool beforeStep) {
    ColliderSlot* c = colliderSlot(collider);
    BodySlot* b = c ? bodySlot(c->body) : nullptr;
    // A static collider, or one whose body is not in the backend yet, counts as standing still.
    if (!b || !b->live) return glm::vec3(0.0f);
    return beforeStep ? b->velocityBefore : _backend->velocity(c->body);
}

void PhysicsModule::queuePairEvents(const Touch& touch, bool enter, const physics::ContactData* points, std::uint32_t count,
                                    std::vector<Event>& out) {
    // The lower collider key sits in the upper 32 bits: colliders 3 and 7 give (3 << 32) | 7.
    Key keys[2] = {static_cast<Key>(touch.key >> 32), static_cast<Key>(touch.key & 0xffffffffu)};
    Collider* colliders[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (ColliderSlot* s = colliderSlot(keys[i])) colliders[i] = s->collider.get();
    // One pair makes two events, each seen from its own side. If a collider has gone, its event
    // keeps an empty receiver and deliver() skips it.
    for (int self = 0; self < 2; ++self) {
        int other = 1 - self;
        Event e;
        if (colliders[self]) e.receiver = Ref<GameObject>(colliders[self]->gameObject());
        e.other = Ref<Collider>(colliders[other]);
        if (touch.trigger) {
            e.kind = enter ? Event::Kind::TriggerEnter : Event::Kind::TriggerExit;
        } else {
            e.kind = enter ? Event::Kind::CollisionEnter : Event::Kind::CollisionExit;
            Collision& c = e.collision;
            c.collider = e.other;
            ColliderSlot* os = colliderSlot(keys[other]);
            BodySlot* ob = os ? bodySlot(os->body) : nullptr;
            Rigidbody* rb = ob ? ob->rigidbody.get() : nullptr;
            c.rigidbody = Ref<Rigidbody>(rb);
            // The body's object is named in preference to the collider's, so hitting a child
            // collider reports the object that moves as a whole.
            GameObject* go = rb ? &rb->gameObject() : colliders[other] ? &colliders[other]->gameObject() : nullptr;
            c.gameObject = Ref<GameObject>(go);
            c.transform = Ref<Transform>(go ? &go->transform() : nullptr);
            // Normals arrive pointing from the second collider to the first.
            float sign = self == 0 ? 1.0f : -1.0f;
            for (std::uint32_t i = 0; i < count; ++i)
                c.contacts.push_back({points[i].point, points[i].normal * sign, points[i].separation});
            // Other minus self: with the other at -2 along x and this one at 3, the result is -5.
            // Enter events use the speeds from before the step, exit events the current ones.
            c.relativeVelocity = bodyVelocity(keys[other], enter) - bodyVelocity(keys[self], enter);
        }
        out.push_back(std::move(e));
    }
}

void PhysicsModule::findContacts() {
    _backend->touchingPairs(_pairs, _points);
    _now.clear();
    _nowPairs.clear();
    for (std::size_t k = 0; k < _pairs.size(); ++k) {
        ColliderSlot* a = colliderSlot(_pairs[k].a);
        ColliderSlot* b = colliderSlot(_pairs[k].b);
        // Pairs naming a freed slot are dropped. _nowPairs therefore maps each kept contact back
        // to its place in _pairs, where its points are found.
        if (!a || !b) continue;
        BL_ASSERT(_pairs[k].a < _pairs[k].b, "a touching pair must name the lower collider key first, and two colliders");
        BL_ASSERT(std::uint64_t{_pairs[k].first} + _pairs[k].count <= _points.size(), "a touching pair's points run past the backend's list");
        _now.push_back({(std::uint64_t{_pairs[k].a} << 32) | _pairs[k].b, a->built.trigger || b->built.trigger});
        _nowPairs.push_back(k);
    }
    // The walk below pairs old and new contacts by key: a key out of order or twice reads as an end and an enter.
    BL_ASSERT(std::adjacent_find(_now.begin(), _now.end(), [](const Touch& x, const Touch& y) { return x.key >= y.key; }) == _now.end(),
              "the backend's touching pairs are not strictly sorted by key");
    std::vector<Event> events;
    auto enter = [&](std::size_t j) {
        const physics::TouchingPair& p = _pairs[_nowPairs[j]];
        queuePairEvents(_now[j], true, _points.data() + p.first, p.count, events);
    };
    // Both lists are sorted by pair: walk them together.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < _touching.size() || j < _now.size()) {
        // With old keys 1, 4 and new keys 4, 6, the walk ends 1, leaves 4 alone and enters 6. An
        // exhausted list counts as having no smaller key.
        if (j >= _now.size() || (i < _touching.size() && _touching[i].key < _now[j].key)) {
            queuePairEvents(_touching[i++], false, nullptr, 0, events);
        } else if (i >= _touching.size() || _now[j].key < _touching[i].key) {
            enter(j++);
        } else {
            // A contact that goes on raises nothing unless one side switched to or from being a
            // trigger. It then exits as the old kind and enters as the new one.
            if (_touching[i].trigger != _now[j].trigger) {
                queuePairEvents(_touching[i], false, nullptr, 0, events);
                enter(j);
            }
            ++i;
            ++j;
        }
    }
    // Swapped before any callback runs: a callback that disables a collider calls endPairsOf(),
    // which must find this step's contacts in _touching to queue their exits.
    _touching.swap(_now);
    // Ends from objects that left since the last step come first, then this step's news, then
    // whatever the callbacks themselves ended.
    deliverPendingEnds();
    deliver(events);
    deliverPendingEnds();
}

void PhysicsModule::endPairsOf(Key collider) {
    std::vector<Touch> ended;
    // Removing the pairs here keeps findContacts() from reporting the same end again at the next
    // step. The events are only queued, as the collider is still in the middle of leaving.
    std::erase_if(_touching, [&](const Touch& t) {
        bool involved = static_cast<Key>(t.key >> 32) == collider || static_cast<Key>(t.key & 0xffffffffu) == collider;
        if (involved) ended.push_back(t);
        return involved;
    });
    for (const Touch& t : ended) queuePairEvents(t, false, nullptr, 0, _pendingEnds);
}

void PhysicsModule::deliverPendingEnds() {
    // A callback may end more contacts; a few rounds settle any sane chain, the rest waits a step.
    for (int round = 0; round < 8 && !_pendingEnds.empty(); ++round) {
        // Moved out first, since callbacks can add to _pendingEnds while this batch is being
        // delivered.
        std::vector<Event> batch = std::move(_pendingEnds);
        _pendingEnds.clear();
        deliver(batch);
    }
}

void PhysicsModule::deliver(std::vector<Event>& events) {
    std::vector<Ref<Component>> receivers;
    for (Event& e : events) {
        GameObject* go = e.receiver.get();
        if (!go || !go->activeInHierarchy()) continue;
        bool trigger = e.kind == Event::Kind::TriggerEnter || e.kind == Event::Kind::TriggerExit;
        if (trigger && !e.other) continue;  // a destroyed collider can no longer be named
        receivers.clear();
        // The list is copied into Refs because a callback may add or remove components on this
        // object. Each Ref is checked again just before its call, so a component destroyed or
        // disabled by an earlier one is skipped.
        for (Component* c : go->components()) receivers.emplace_back(c);
        for (auto& ref : receivers) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            World::current().guarded([&] {
                switch (e.kind) {
                    case Event::Kind::CollisionEnter: c->onCollisionEnter(e.collision); break;
                    case Event::Kind::CollisionExit: c->onCollisionExit(e.collision); break;
                    case Event::Kind::TriggerEnter:
                        // Looked up again for each receiver, because the callback before it may
                        // have destroyed the other collider.
                        if (Collider* other = e.other.get()) c->onTriggerEnter(*other);
                        break;
                    case Event::Kind::TriggerExit:
                        if (Collider* other = e.other.get()) c->onTriggerExit(*other);
                        break;
                }
            });
        }
    }
}

// ---------------------------------------------------------------- queries

RaycastHit PhysicsModule::makeHit(const physics::RayHitData& data) {
    RaycastHit hit;
    hit.point = data.point;
    hit.normal = data.normal;
    hit.distance = data.distance;
    ColliderSlot* slot = colliderSlot(data.collider);
    Collider* collider = slot ? slot->collider.get() : nullptr;
    BodySlot* body = slot ? bodySlot(slot->body) : nullptr;
    Rigidbody* rb = body ? body->rigidbody.get() : nullptr;
    hit.collider = Ref<Collider>(collider);
    hit.rigidbody = Ref<Rigidbody>(rb);
    // Names the body's transform when there is one, else the collider's own, so a hit on a child
    // part leads to the moving object.
    hit.transform = Ref<Transform>(rb ? &rb->transform() : collider ? &collider->transform() : nullptr);
    return hit;
}

bool PhysicsModule::castRay(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers, bool all) {
    // The buffer is shared between queries, so it is emptied even when the ray is then refused.
    _rayHits.clear();
    float length = glm::length(ray.direction);
    // The negated comparisons also refuse NaN, and a direction of zero length could not be
    // normalized. An infinite maxDistance is accepted.
    if (!(maxDistance > 0) || !(length > 1e-12f) || !std::isfinite(length)) return false;
    sync();
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? _queriesHitTriggers : triggers == QueryTriggerInteraction::Collide;
    // Dividing by the length makes hit distances world units, even if the ray's direction was
    // changed after construction.
    _backend->raycast(ray.origin, ray.direction / length, maxDistance, static_cast<std::uint32_t>(layerMask), hitTriggers, all, _rayHits);
    return !_rayHits.empty();
}

std::optional<RaycastHit> PhysicsModule::raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (!castRay(ray, maxDistance, layerMask, triggers, false)) return std::nullopt;
    // With all set to false the backend reports just the nearest hit, so the first entry is the
    // answer.
    return makeHit(_rayHits.front());
}

std::vector<RaycastHit> PhysicsModule::raycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!castRay(ray, maxDistance, layerMask, triggers, true)) return out;
    // The backend returns hits unsorted, while callers are promised the nearest first.
    std::sort(_rayHits.begin(), _rayHits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const auto& h : _rayHits) out.push_back(makeHit(h));
    return out;
}

}  // namespace engine
