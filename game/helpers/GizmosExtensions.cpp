/*
 * Builds wire shapes by appending point pairs to the caller's list, which is not cleared here, so
 * several shapes can share one list. Each pair goes in through segment(), which keeps the list's
 * length even. A sphere is three circles and a circle is an arc of 360 degrees, so drawWireArc
 * holds the geometry of the round shapes.
 */
#include "game/helpers/GizmosExtensions.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

void segment(GizmosExtensions::Lines& lines, const glm::vec3& a, const glm::vec3& b) {
    lines.push_back(a);
    lines.push_back(b);
}

// Any unit vector at right angles to n.
glm::vec3 perpendicular(const glm::vec3& n) {
    // The helper axis must not lie along n, or the cross product would shrink towards zero and
    // could not be normalized. For n = (0, 1, 0) the x axis is used and the result is (0, 0, 1).
    // The 0.99 test expects n to be a unit vector.
    const glm::vec3 axis = std::fabs(n.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, n));
}

// At least one segment keeps the arc's division by `segments` defined. Each public method checks
// under its own name before it adds points, so the message names the method that was called.
void checkSegments(int segments, const char* method) {
    if (segments < 1)
        throw std::invalid_argument(std::string("[GizmosExtensions::") + method + "] Got " + std::to_string(segments) +
                                    " segments; give at least 1.");
}

}  // namespace

// Each edge is added once, from the corner whose bit is clear: 8 corners times 3 bits, half of
// them skipped, leaves 12 segments.
void GizmosExtensions::drawWireCube(Lines& lines, const glm::vec3& center, const glm::vec3& size, const glm::quat& rotation) {
    const glm::vec3 h = size * 0.5f;
    auto corner = [&](int i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 (binary 101) is (+x, -y, +z).
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        return center + rotation * local;
    };
    // Corners that differ in exactly one axis bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) segment(lines, corner(i), corner(i | bit));
}

void GizmosExtensions::drawArrow(Lines& lines, const glm::vec3& from, const glm::vec3& direction, float headLength, float headAngle) {
    const glm::vec3 tip = from + direction;
    segment(lines, from, tip);
    // A direction this short has no heading to normalize, so only the shaft is added.
    if (glm::length(direction) < 1e-6f) return;
    const glm::vec3 forward = glm::normalize(direction);
    const glm::vec3 side = perpendicular(forward);
    const float a = glm::radians(headAngle);
    // Back from the tip, opened by headAngle to either side in the plane of forward and side.
    const glm::vec3 back = -forward * std::cos(a);
    // forward and side are unit vectors at right angles, so each stroke is exactly headLength
    // long, however long the shaft is.
    segment(lines, tip, tip + (back + side * std::sin(a)) * headLength);
    segment(lines, tip, tip + (back - side * std::sin(a)) * headLength);
}

void GizmosExtensions::drawWireArc(Lines& lines, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& from, float angle,
                                   float radius, int segments) {
    checkSegments(segments, "drawWireArc");
    const glm::vec3 n = glm::normalize(normal);
    // Takes away the part of `from` along the normal: (1, 1, 0) about (0, 1, 0) leaves (1, 0, 0).
    // When `from` runs along the normal nothing is left, and the arc starts at an arbitrary
    // perpendicular instead.
    glm::vec3 start = from - n * glm::dot(from, n);
    start = glm::length(start) < 1e-6f ? perpendicular(n) : glm::normalize(start);
    // The order of this product sets the turning direction; swapping the operands would run the
    // arc the other way.
    const glm::vec3 across = glm::cross(n, start);
    auto at = [&](int i) {
        // An angle of 90 with 3 segments gives points at 0, 30, 60 and 90 degrees.
        const float t = glm::radians(angle) * static_cast<float>(i) / static_cast<float>(segments);
        return center + (start * std::cos(t) + across * std::sin(t)) * radius;
    };
    for (int i = 0; i < segments; ++i) segment(lines, at(i), at(i + 1));
}

void GizmosExtensions::drawWireCircle(Lines& lines, const glm::vec3& center, const glm::vec3& normal, float radius, int segments) {
    checkSegments(segments, "drawWireCircle");
    drawWireArc(lines, center, normal, perpendicular(glm::normalize(normal)), 360.0f, radius, segments);
}

void GizmosExtensions::drawWireSphere(Lines& lines, const glm::vec3& center, float radius, int segments) {
    checkSegments(segments, "drawWireSphere");
    drawWireCircle(lines, center, {1, 0, 0}, radius, segments);
    drawWireCircle(lines, center, {0, 1, 0}, radius, segments);
    drawWireCircle(lines, center, {0, 0, 1}, radius, segments);
}
