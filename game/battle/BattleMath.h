#pragma once
// Small vector helpers with the engine's conventions (forward +z, right +x, up +y).
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace battle {

// The unit vector, or zero for a vector too short to have a direction.
inline glm::vec3 normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

// The rotation that turns +z toward `forward` with `up` as the up hint; identity for a zero forward.
inline glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
    const glm::vec3 f = normalized(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 upHint = std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
    const glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

// Speed as a whole number, truncated toward zero.
inline float truncatedSpeed(const glm::vec3& velocity) { return std::trunc(glm::length(velocity)); }

}  // namespace battle
