#pragma once
// A capsule along one local axis: height counts the round caps, so a height below twice the
// radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    BL_COMPONENT(CapsuleCollider)
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    const glm::vec3& center() const { return _center; }
    void setCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void setRadius(float radius);  // >= 0
    float height() const { return _height; }
    void setHeight(float height);  // >= 0
    Direction direction() const { return _direction; }
    void setDirection(Direction direction);

    ColliderShape shape(const glm::vec3& lossyScale) const override;
    glm::vec3 localCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    Direction _direction = Direction::Y;
    BOOST_DESCRIBE_CLASS(CapsuleCollider, (Collider), (), (), (_center, _radius, _height, _direction))
};

}  // namespace engine
