#pragma once
// Rays from the main camera through a screen point (pixels, origin bottom-left): onto a plane, or
// into the physics scene. Without a main camera these throw: tag an enabled camera "MainCamera".
#include "engine/math/Plane.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <optional>

class PhysicsHelper {
public:
    static constexpr float RAYCAST_DISTANCE = 1000.0f;

    // The point where the ray meets the plane. A ray parallel to the plane gives its own origin; a plane
    // behind the camera gives the point that far behind it.
    static glm::vec3 raycastPlane(const engine::Plane& plane, const glm::vec3& mousePosition);
    // The same through the pointer's position.
    static glm::vec3 raycastPlane(const engine::Plane& plane);
    // The nearest collider on the given layers within RAYCAST_DISTANCE under the pointer, if any.
    static std::optional<engine::RaycastHit> raycast(int layerMask);
};
