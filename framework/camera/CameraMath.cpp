/*
 * Interpolates rotations, returning the end rotation unchanged at t = 1, and converts between
 * quaternions and yaw, pitch and roll angles.
 */
#include "framework/camera/CameraMath.h"

#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Tovik::CameraMath {

glm::quat euler(const glm::vec3& degrees) { return glm::quat(glm::radians(degrees)); }

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    t = engine::Mathf::clamp01(t);
    if (t >= 1.0f) return to;
    return glm::normalize(glm::slerp(from, to, t));
}

glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
    t = engine::Mathf::clamp01(t);
    if (t >= 1.0f) return to;
    // q and -q are the same rotation; flipping the sign when the dot product is negative keeps the
    // blend on the shorter arc.
    const glm::quat end = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(from * (1.0f - t) + end * t);
}

glm::vec3 yawPitchRollOf(const glm::quat& rotation) {
    const glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // Rounding can push f.y slightly past 1, where asin gives NaN, hence the clamp. For pitch 30
    // and yaw 90, f is about (0.87, -0.5, 0), which gives back 30 and 90.
    const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    const float yaw = std::atan2(f.x, f.z);
    const float roll = std::atan2(r.y, u.y);
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}

glm::quat fromYawPitchRoll(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

}  // namespace Tovik::CameraMath
