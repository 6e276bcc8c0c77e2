/*
 * Keeps a capsule's settings, raising the revision on each change, and scales them into a
 * ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

void CapsuleCollider::setCenter(const glm::vec3& center) {
    _center = center;
    settingsChanged();
}

void CapsuleCollider::setRadius(float radius) {
    requireNonNegative(radius, "CapsuleCollider::setRadius", "radius");
    _radius = radius;
    settingsChanged();
}

void CapsuleCollider::setHeight(float height) {
    requireNonNegative(height, "CapsuleCollider::setHeight", "height");
    _height = height;
    settingsChanged();
}

void CapsuleCollider::setDirection(Direction direction) {
    _direction = direction;
    settingsChanged();
}

ColliderShape CapsuleCollider::shape(const glm::vec3& lossyScale) const {
    glm::vec3 s = glm::abs(lossyScale);
    int axis = static_cast<int>(_direction);
    // The larger scale of the two axes across the capsule sizes the radius. Along Y with scale (2,
    // 5, -3), radius 0.5 becomes 0.5 * 3 = 1.5 and height 2 becomes 10.
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
    ColliderShape out;
    out.kind = ColliderShape::Kind::Capsule;
    out.axis = axis;
    out.radius = _radius * across;
    out.height = _height * s[axis];
    return out;
}

}  // namespace engine
