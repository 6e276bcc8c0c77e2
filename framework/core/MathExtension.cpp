/*
 * Projects a point onto an infinite line seen from above, or onto a 3D segment, and measures the
 * distance to the result. Each distance method calls its closest-point method first, so the pair
 * cannot disagree. Nothing is stored between calls.
 */
#include "framework/core/MathExtension.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Tovik::Math {
namespace {

// Vector projection of v onto n; a zero direction projects to zero instead of dividing by it.
glm::vec3 project(const glm::vec3& v, const glm::vec3& n) {
    const float sqrMagnitude = glm::dot(n, n);
    if (sqrMagnitude == 0.0f) return glm::vec3(0.0f);
    return n * (glm::dot(v, n) / sqrMagnitude);
}

}  // namespace

glm::vec3 MathExtension::closestPointOnLine(const glm::vec3& pos, const glm::vec3& lineP1, const glm::vec3& lineP2) {
    // Height comes from the endpoints alone. For P1 (0,0,0), P2 (10,4,0) and pos (3,9,5), the
    // scale is 30/100, so the result is (3,2,0).
    const float height = (lineP1.y + lineP2.y) * 0.5f;
    const glm::vec3 toPos(pos.x - lineP1.x, 0.0f, pos.z - lineP1.z);
    const glm::vec3 direction(lineP2.x - lineP1.x, 0.0f, lineP2.z - lineP1.z);
    const glm::vec3 projection = project(toPos, direction);
    return {lineP1.x + projection.x, height, lineP1.z + projection.z};
}

float MathExtension::distanceToLine(const glm::vec3& pos, const glm::vec3& lineP1, const glm::vec3& lineP2) {
    return glm::distance(pos, closestPointOnLine(pos, lineP1, lineP2));
}

glm::vec3 MathExtension::projectPointLine(const glm::vec3& point, const glm::vec3& lineStart, const glm::vec3& lineEnd) {
    glm::vec3 direction = lineEnd - lineStart;
    const float length = glm::length(direction);
    // A near-zero segment is not normalized, which avoids dividing by zero; t is then clamped to
    // that tiny length and the result stays at lineStart.
    if (length > 1e-6f) direction /= length;
    // t is a distance along the segment: with length 10, a point 14 along clamps to the end.
    const float t = std::clamp(glm::dot(point - lineStart, direction), 0.0f, length);
    return lineStart + direction * t;
}

float MathExtension::distanceToLinePart(const glm::vec3& point, const glm::vec3& lineStart, const glm::vec3& lineEnd) {
    return glm::length(projectPointLine(point, lineStart, lineEnd) - point);
}

}  // namespace Tovik::Math
