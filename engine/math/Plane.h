#pragma once
// An infinite plane: the points p with dot(normal, p) + distance == 0. The normal is unit length.
#include "engine/math/Ray.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace engine {

// Where a ray meets a plane. `distance` is along the ray: negative when the plane lies behind the
// origin (hit is false then), 0 when the ray runs parallel to it.
struct PlaneHit {
    bool hit = false;
    float distance = 0.0f;
};

struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const glm::vec3& inNormal, const glm::vec3& inPoint)
        : normal(glm::normalize(inNormal)), distance(-glm::dot(glm::normalize(inNormal), inPoint)) {}
    Plane(const glm::vec3& inNormal, float d) : normal(glm::normalize(inNormal)), distance(d) {}

    float getDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }

    PlaneHit raycast(const Ray& ray) const {
        const float facing = glm::dot(ray.direction, normal);
        if (std::fabs(facing) < 1e-6f) return {};
        const float enter = -(glm::dot(ray.origin, normal) + distance) / facing;
        return {enter > 0.0f, enter};
    }
};

}  // namespace engine
