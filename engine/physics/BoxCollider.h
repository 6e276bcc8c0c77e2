#pragma once
// A box: center and size in the object's local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    BL_COMPONENT(BoxCollider)
public:
    const glm::vec3& center() const { return _center; }
    void setCenter(const glm::vec3& center);
    const glm::vec3& size() const { return _size; }
    void setSize(const glm::vec3& size);  // every component >= 0

    ColliderShape shape(const glm::vec3& lossyScale) const override;
    glm::vec3 localCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
    BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (), (), (_center, _size))
};

}  // namespace engine
