#pragma once
// Base of every collider. A collider belongs to the nearest Rigidbody on its object or above it;
// without one it is static. It takes part while it is enabled and its object active.
#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsSlot.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger() const { return _isTrigger; }
    void setIsTrigger(bool trigger);  // a trigger reports overlaps and pushes nothing
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return _material; }
    void setSharedMaterial(std::shared_ptr<PhysicMaterial> material);  // null: friction 0.6, no bounce
    Rigidbody* attachedRigidbody() const;  // null for a static collider or one outside the world

    bool wantsFrameCallbacks() const override { return false; }
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // ---- used by the physics module ----
    virtual ColliderShape shape(const glm::vec3& lossyScale) const = 0;
    virtual glm::vec3 localCenter() const { return glm::vec3(0.0f); }
    std::uint64_t revision() const { return _revision; }  // grows with every change of settings
    PhysicsSlot& physicsSlot() { return _slot; }

protected:
    void settingsChanged() { ++_revision; }
    // Throws "[where] The <what> must be 0 or more" for a negative (or NaN) size.
    static void requireNonNegative(float value, const char* where, const char* what);

private:
    bool _isTrigger = false;
    std::shared_ptr<PhysicMaterial> _material;
    std::uint64_t _revision = 0;
    PhysicsSlot _slot;
    BOOST_DESCRIBE_CLASS(Collider, (Component), (), (), (_isTrigger, _material))
};

}  // namespace engine
