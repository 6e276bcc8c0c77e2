#pragma once
// An upright cylinder (along local y): the thrown groups' disc. The larger of the x and z scales
// scales the radius, the y scale the height.
#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider : public Collider {
    BL_COMPONENT(CylinderCollider)
public:
    const glm::vec3& center() const { return _center; }
    void setCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void setRadius(float radius);  // >= 0
    float height() const { return _height; }
    void setHeight(float height);  // >= 0

    ColliderShape shape(const glm::vec3& lossyScale) const override;
    glm::vec3 localCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 1.0f;
    BOOST_DESCRIBE_CLASS(CylinderCollider, (Collider), (), (), (_center, _radius, _height))
};

}  // namespace engine
