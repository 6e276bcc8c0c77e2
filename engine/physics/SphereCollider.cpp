/*
 * Stores a sphere's settings, marking each change, and builds its scaled shape on request.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

void SphereCollider::setCenter(const glm::vec3& center) {
    _center = center;
    settingsChanged();
}

void SphereCollider::setRadius(float radius) {
    requireNonNegative(radius, "SphereCollider::setRadius", "radius");
    _radius = radius;
    settingsChanged();
}

ColliderShape SphereCollider::shape(const glm::vec3& lossyScale) const {
    // Mirrored axes count by size: radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    glm::vec3 s = glm::abs(lossyScale);
    ColliderShape out;
    out.kind = ColliderShape::Kind::Sphere;
    out.radius = _radius * std::max({s.x, s.y, s.z});
    return out;
}

}  // namespace engine
