#pragma once
// Debug outlines as line segments in world space, for a line renderer or a debug overlay to draw:
// each shape appends pairs of points (a segment from each even entry to the next) to `lines`.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

class GizmosExtensions {
public:
    using Lines = std::vector<glm::vec3>;  // segment i runs from lines[2i] to lines[2i + 1]

    static constexpr float ARROW_HEAD_LENGTH = 0.25f;
    static constexpr float ARROW_HEAD_ANGLE = 20.0f;  // degrees off the shaft
    static constexpr int ARC_SEGMENTS = 20;

    // The twelve edges of a box of `size` about `center`, turned by `rotation`.
    static void drawWireCube(Lines& lines, const glm::vec3& center, const glm::vec3& size, const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    // A shaft from `from` along `direction` and two head strokes back from its tip.
    static void drawArrow(Lines& lines, const glm::vec3& from, const glm::vec3& direction, float headLength = ARROW_HEAD_LENGTH,
                          float headAngle = ARROW_HEAD_ANGLE);
    // Three great circles, one about each axis.
    static void drawWireSphere(Lines& lines, const glm::vec3& center, float radius, int segments = ARC_SEGMENTS);
    // A circle about `normal`.
    static void drawWireCircle(Lines& lines, const glm::vec3& center, const glm::vec3& normal, float radius, int segments = ARC_SEGMENTS);
    // An arc about `normal` that starts along `from` (projected into the circle's plane) and turns by
    // `angle` degrees, counter-clockwise seen from the side `normal` points to.
    static void drawWireArc(Lines& lines, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& from, float angle,
                            float radius, int segments = ARC_SEGMENTS);
};
