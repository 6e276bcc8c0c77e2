/*
 * Holds a box's center and size, raises the revision on each change, and scales them into a
 * ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

namespace engine {

void BoxCollider::setCenter(const glm::vec3& center) {
    _center = center;
    settingsChanged();
}

void BoxCollider::setSize(const glm::vec3& size) {
    for (int i = 0; i < 3; ++i) requireNonNegative(size[i], "BoxCollider::setSize", "size");
    _size = size;
    settingsChanged();
}

ColliderShape BoxCollider::shape(const glm::vec3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // The abs undoes a mirroring scale: size 2 at scale -3 gives half extent 3.
    s.halfExtents = glm::abs(_size * lossyScale) * 0.5f;
    return s;
}

}  // namespace engine
