#pragma once
// Placement of a GameObject: local position, rotation and scale under an optional parent.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace engine {

class Transform : public Component {
    BL_COMPONENT(Transform)
public:
    Transform() = default;
    // Copies the local placement; parent and children belong to the tree that holds the copy.
    Transform(const Transform& other);
    ~Transform() override;

    const glm::vec3& localPosition() const { return _localPosition; }
    void setLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return _localRotation; }
    void setLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return _localScale; }
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;           // degrees
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);  // one change, not two
    glm::vec3 eulerAngles() const;                // degrees
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  // +z
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    void translate(const glm::vec3& delta);  // in world space
    void rotate(const glm::vec3& eulerDegrees);  // in local space
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const { return _parent; }
    Transform& root();
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return _children.size(); }
    Transform* child(std::size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    Transform* find(std::string_view childName) const;  // direct children; "a/b" walks down
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    bool wantsFrameCallbacks() const override { return false; }

protected:
    // A derived transform (a UI rectangle) may refresh its own cache when placement changes.
    virtual void onPlacementChanged() {}
    // Called from the constructors of a transform that overrides onPlacementChanged: its ancestors
    // then always walk down to it, where a change would otherwise stop at a transform dirty already.
    void wantPlacementCallbacks() { _placementHookBelow = true; }

private:
    friend class GameObject;
    friend class World;
    void markDirty();
    void invalidateCaches();  // marks the subtree dirty and tells no one
    void detachFromParent();
    // After attaching to _parent: a subtree with placement hooks marks its new ancestors.
    void notePlacementHooks();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;          // maintained by the world, never exposed for keeping
    std::vector<Transform*> _children;
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
    mutable bool _rotationDirty = true;  // apart from _dirty: each cache fills only when read
    bool _placementHookBelow = false;      // this or a descendant wants every change; never cleared
};

}  // namespace engine
