/*
 * Keeps an upright cylinder's settings, raising the revision on each change, and scales them into
 * a ColliderShape.
 */
#include "engine/physics/CylinderCollider.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

void CylinderCollider::setCenter(const glm::vec3& center) {
    _center = center;
    settingsChanged();
}

void CylinderCollider::setRadius(float radius) {
    requireNonNegative(radius, "CylinderCollider::setRadius", "radius");
    _radius = radius;
    settingsChanged();
}

void CylinderCollider::setHeight(float height) {
    requireNonNegative(height, "CylinderCollider::setHeight", "height");
    _height = height;
    settingsChanged();
}

ColliderShape CylinderCollider::shape(const glm::vec3& lossyScale) const {
    glm::vec3 s = glm::abs(lossyScale);
    ColliderShape out;
    out.kind = ColliderShape::Kind::Cylinder;
    // A cylinder stays round, so an uneven scale takes the larger side: radius 0.5 at x 2, z 4
    // gives 2.
    out.radius = _radius * std::max(s.x, s.z);
    out.height = _height * s.y;
    return out;
}

}  // namespace engine
