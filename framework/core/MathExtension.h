#pragma once
// Geometry on lines: the ground-plane closest point of an infinite line, and the closest point of a segment.
#include <glm/vec3.hpp>

namespace Tovik::Math {

class MathExtension {
public:
    // Closest point of the infinite line P1-P2 to `pos` measured on x/z only, at the line's mid height.
    static glm::vec3 closestPointOnLine(const glm::vec3& pos, const glm::vec3& lineP1, const glm::vec3& lineP2);
    // 3D distance from `pos` to closestPointOnLine.
    static float distanceToLine(const glm::vec3& pos, const glm::vec3& lineP1, const glm::vec3& lineP2);
    // Closest point of the segment start-end to `point`.
    static glm::vec3 projectPointLine(const glm::vec3& point, const glm::vec3& lineStart, const glm::vec3& lineEnd);
    // Distance from `point` to projectPointLine.
    static float distanceToLinePart(const glm::vec3& point, const glm::vec3& lineStart, const glm::vec3& lineEnd);
};

}  // namespace Tovik::Math
