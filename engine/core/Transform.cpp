/*
 * Keeps an object's placement relative to its parent and derives the world placement on demand.
 * The local position, rotation and scale are the source of truth; the world matrix and world
 * rotation are two separate caches, each with its own dirty flag. Setters write local values and
 * mark the subtree dirty, while getters recurse up through the parents and refill what is stale.
 * World-space setters first convert into the parent's space. Changes of parent or order also
 * report to GameObject or go through World.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

// Only the local placement is copied; the parent, the children and the caches start from their
// defaults.
Transform::Transform(const Transform& other)
    : Component(other), _localPosition(other._localPosition), _localRotation(other._localRotation), _localScale(other._localScale) {}

Transform::~Transform() = default;

// Both flags are tested because they clear separately: reading position() cleans the matrix of
// this transform and its ancestors but may leave the rotation dirty.
void Transform::markDirty() {
    // Reading a transform cleans its ancestors first, so below a transform dirty in both caches
    // every descendant is dirty too: the walk may stop, unless one below wants to hear of every change.
    if (_dirty && _rotationDirty && !_placementHookBelow) return;
    _dirty = true;
    _rotationDirty = true;
    // Children go before our own hook, so when onPlacementChanged() runs here no descendant still
    // holds a value from the old placement.
    for (Transform* c : _children) c->markDirty();
    onPlacementChanged();
}

// Unlike markDirty(), this visits the whole subtree without stopping early and calls no hook.
void Transform::invalidateCaches() {
    _dirty = true;
    _rotationDirty = true;
    for (Transform* c : _children) c->invalidateCaches();
}

// Passes the flag up so that markDirty() on an ancestor still reaches the hook. The climb stops at
// the first flagged ancestor, relying on those above it being flagged too.
void Transform::notePlacementHooks() {
    if (!_placementHookBelow) return;
    for (Transform* p = _parent; p && !p->_placementHookBelow; p = p->_parent) p->_placementHookBelow = true;
}

void Transform::setLocalPosition(const glm::vec3& p) { _localPosition = p; markDirty(); }
// Normalized because the matrix and vector products expect a unit quaternion.
void Transform::setLocalRotation(const glm::quat& q) { _localRotation = glm::normalize(q); markDirty(); }
void Transform::setLocalScale(const glm::vec3& s) { _localScale = s; markDirty(); }
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(_localRotation)); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(glm::quat(glm::radians(d))); }

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_dirty) {
        // Scale applies first, then rotation, then translation: with position x = 1 and scale 2,
        // the local point x = 1 lands at 3.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1.0f), _localScale);
        _world = _parent ? _parent->localToWorldMatrix() * local : local;
        _dirty = false;
    }
    return _world;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::setPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as local x = 2.
    _localPosition = _parent ? glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    markDirty();
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (_parent) {
        _localPosition = glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f));
        // Solves parent * local = q for local; the inverse must stand on the left.
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    markDirty();
}

glm::quat Transform::rotation() const {
    if (_rotationDirty) {
        // Composed from quaternions rather than taken from the matrix, so scale can't distort it.
        _worldRotation = _parent ? glm::normalize(_parent->rotation() * _localRotation) : _localRotation;
        _rotationDirty = false;
    }
    return _worldRotation;
}

void Transform::setRotation(const glm::quat& q) {
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * q) : glm::normalize(q);
    markDirty();
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(glm::quat(glm::radians(d))); }

// Multiplies per axis and ignores rotation, so it is approximate when a rotated child sits under a
// non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f)); }
// Only the rotation is applied, so the length of d is kept whatever the scale.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
void Transform::translate(const glm::vec3& delta) { setPosition(position() + delta); }
// Multiplying on the right turns about the transform's own axes.
void Transform::rotate(const glm::vec3& e) { setLocalRotation(_localRotation * glm::quat(glm::radians(e))); }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at our own position gives no direction to normalize; the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // Our forward is +z, so build the rotation that turns +z towards the target.
    glm::vec3 f = glm::normalize(dir);
    // Looking along worldUp would make the cross product below vanish. For a target straight above
    // and worldUp (0, 1, 0) the dot is 1, so +z becomes the hint.
    glm::vec3 upHint = std::abs(glm::dot(f, glm::normalize(worldUp))) > 0.9999f ? glm::vec3(0, 0, 1) : worldUp;
    // The operand order gives a right-handed basis, as quat_cast needs: f = +z and up = +y yield r
    // = +x and u = +y.
    glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    glm::vec3 u = glm::cross(f, r);
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// A transform counts as a child of itself, so setParent() also refuses to make it its own parent.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The local values stay untouched, so the world placement may change.
    _parent = nullptr;
    // Without the parent the caches of the whole subtree are stale, hooks or not.
    invalidateCaches();
    GameObject::hierarchyChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->isDestroyed())
        throw std::logic_error("[Transform::setParent] The new parent of '" + gameObject().name() + "' is destroyed; pick a live parent.");
    // A cycle would leave root() and the recursive world getters without an end.
    if (parent && parent->isChildOf(*this))
        throw std::logic_error("[Transform::setParent] '" + gameObject().name() + "' cannot become a child of its own descendant '" +
                               parent->gameObject().name() + "'.");
    World::current().reparent(gameObject(), parent, worldPositionStays);
}

Transform* Transform::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : _children) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // Names may repeat: for "arm/hand", if the first "arm" has no "hand", the search goes on
        // to the next "arm".
        if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!_parent) return World::current().rootIndex(gameObject());
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!_parent) {
        World::current().setRootIndex(gameObject(), index);
        return;
    }
    auto& siblings = _parent->_children;
    // Removed first, so the index counts the remaining siblings: in [a, b, c], moving a to 1 gives
    // [b, a, c], and 5 is clamped to 2, giving [b, c, a].
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    GameObject::hierarchyChanged();  // draw and search orders follow the order of children
}

// Under a parent, the huge index is clamped to the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

}  // namespace engine
