/*
 * Checks point-to-line geometry against results worked out by hand. The infinite-line functions
 * project on the x-z plane and place the result at the mean height of the two points, while the
 * segment functions work in 3D and clamp to the ends. The distances are measured to those same
 * points.
 */
#include "framework/core/MathExtension.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <vector>

namespace {

using Tovik::Math::MathExtension;

void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

struct LineCase {
    const char* what;
    glm::vec3 pos, p1, p2, expected;
};

TEST(MathExtension, ClosestPointOnLineWorksOnTheGroundPlaneAtMidHeight) {
    // In the sloped case y is (0 + 4) / 2 = 2, not the line's own height of 1.2 at x = 3.
    const std::vector<LineCase> cases{
        {"along x, mid height of a sloped line", {3, 7, 5}, {0, 0, 0}, {10, 4, 0}, {3, 2, 0}},
        {"diagonal line", {3, 0, 1}, {1, 0, 1}, {3, 0, 3}, {2, 0, 2}},
        {"beyond the points: the line is infinite", {20, 1, 3}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
        {"behind the first point", {-5, 0, -2}, {0, 6, 0}, {10, 6, 0}, {-5, 6, 0}},
        {"vertical line: no ground direction, so the first point", {9, 9, 9}, {2, 0, 2}, {2, 6, 2}, {2, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(MathExtension::closestPointOnLine(c.pos, c.p1, c.p2), c.expected);
    }
}

TEST(MathExtension, ClosestPointOnLineIgnoresTheHeightOfThePosition) {
    const glm::vec3 p1(-3, 1, 2), p2(4, 5, -6);
    const glm::vec3 low = MathExtension::closestPointOnLine({1.5f, -40, 0.25f}, p1, p2);
    const glm::vec3 high = MathExtension::closestPointOnLine({1.5f, 300, 0.25f}, p1, p2);
    // Compared exactly, since the position's height must not enter the calculation at all.
    EXPECT_EQ(low, high);
    EXPECT_FLOAT_EQ(low.y, 3.0f);
}

TEST(MathExtension, DistanceToLineIsThreeDimensionalToTheGroundPlanePoint) {
    // Closest point is (3, 2, 0): 5 up and 5 across from the position.
    EXPECT_NEAR(MathExtension::distanceToLine({3, 7, 5}, {0, 0, 0}, {10, 4, 0}), std::sqrt(50.0f), 1e-5f);
    // Zero at mid height, although the sloped line itself passes x = 4 at y = 1.6.
    EXPECT_NEAR(MathExtension::distanceToLine({4, 2, 0}, {0, 0, 0}, {10, 4, 0}), 0.0f, 1e-6f);
}

TEST(MathExtension, ProjectPointLineStaysOnTheSegment) {
    // The position at x = -4 projects to -0.4 of the length and is clamped to 0. Equal ends have
    // no length to divide by, so the start is returned.
    const std::vector<LineCase> cases{
        {"inside", {5, 3, 1}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
        {"before the start", {-4, 3, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
        {"past the end", {14, -3, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}},
        {"3D segment", {0, 2, 2}, {0, 0, 0}, {0, 4, 4}, {0, 2, 2}},
        {"start equals end", {7, 8, 9}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(MathExtension::projectPointLine(c.pos, c.p1, c.p2), c.expected);
    }
}

TEST(MathExtension, DistanceToLinePartMeasuresToTheClampedPoint) {
    EXPECT_NEAR(MathExtension::distanceToLinePart({5, 3, 0}, {0, 0, 0}, {10, 0, 0}), 3.0f, 1e-5f);
    // Clamped to the start, 4 across and 3 up: a distance of 5.
    EXPECT_NEAR(MathExtension::distanceToLinePart({-4, 3, 0}, {0, 0, 0}, {10, 0, 0}), 5.0f, 1e-5f);
    EXPECT_NEAR(MathExtension::distanceToLinePart({4, 5, 3}, {1, 1, 3}, {1, 1, 3}), 5.0f, 1e-5f);
}

}  // namespace
