#pragma once
// A sphere: center and radius in the object's local space; the largest scale axis scales the radius.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    BL_COMPONENT(SphereCollider)
public:
    const glm::vec3& center() const { return _center; }
    void setCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void setRadius(float radius);  // >= 0

    ColliderShape shape(const glm::vec3& lossyScale) const override;
    glm::vec3 localCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (), (), (_center, _radius))
};

}  // namespace engine
