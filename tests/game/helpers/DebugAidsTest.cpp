// The debug aids: gizmo outlines with their default numbers, the target point and the material debugger.
#include "game/helpers/GizmosExtensions.h"
#include "game/helpers/MaterialDebugger.h"
#include "game/helpers/TargetPoint.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

using engine::GameObject;
using Lines = GizmosExtensions::Lines;

// Checks the geometry that the debug helpers produce, without drawing it. The GizmosExtensions
// functions append points to a Lines list, two for each segment, so even indexes are starts and
// odd ones are ends, and the tests measure lengths, angles and distances between them. TargetPoint
// fills the same kind of list around its world position. The component tests run in a world
// because they need game objects.
TEST(GizmosExtensions, ArrowHeadIsAQuarterLongAndTwentyDegreesOpen) {
    Lines lines;
    GizmosExtensions::drawArrow(lines, {1, 2, 3}, {0, 0, 4});
    ASSERT_EQ(lines.size(), 6u) << "a shaft and two head strokes";
    EXPECT_EQ(lines[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(lines[1], glm::vec3(1, 2, 7));
    // Points 0 and 1 are the shaft, so the two head strokes start at 2 and 4 and end at 3 and 5.
    for (int stroke : {2, 4}) {
        EXPECT_EQ(lines[stroke], glm::vec3(1, 2, 7)) << "from the tip";
        const glm::vec3 back = lines[stroke + 1] - lines[stroke];
        EXPECT_NEAR(glm::length(back), 0.25f, 1e-5f);
        // The angle is measured against the shaft reversed, since the strokes run back from the
        // tip.
        const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(back), glm::vec3(0, 0, -1))));
        EXPECT_NEAR(angle, 20.0f, 1e-3f);
    }
    // Each end lies 0.25 * sin 20° = 0.0855 off the shaft. On opposite sides they are 0.171 apart;
    // two strokes on the same side would pass the checks in the loop but give 0 here.
    EXPECT_NEAR(glm::distance(lines[3], lines[5]), 2 * 0.25f * std::sin(glm::radians(20.0f)), 1e-5f) << "one to each side";

    Lines custom;
    GizmosExtensions::drawArrow(custom, {0, 0, 0}, {1, 0, 0}, 0.5f, 45.0f);
    EXPECT_NEAR(glm::length(custom[3] - custom[2]), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(glm::normalize(custom[3] - custom[2]), glm::vec3(-1, 0, 0)))), 45.0f, 1e-3f);
}

TEST(GizmosExtensions, CirclesAndArcsUseTwentySegmentsOnTheirRadius) {
    Lines circle;
    GizmosExtensions::drawWireCircle(circle, {5, 0, 0}, {0, 1, 0}, 2.0f);
    // Twenty segments with two points each.
    ASSERT_EQ(circle.size(), 40u);
    for (const glm::vec3& p : circle) {
        EXPECT_NEAR(glm::distance(p, glm::vec3(5, 0, 0)), 2.0f, 1e-5f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << "in the plane across the normal";
    }
    // Exact equality holds because a segment starts from the very point where the last one ended.
    // The closing point is compared with a tolerance, as a full turn need not round to the
    // starting value.
    for (std::size_t i = 2; i < circle.size(); i += 2) EXPECT_EQ(circle[i], circle[i - 1]) << "joined end to start";
    EXPECT_NEAR(glm::distance(circle.back(), circle.front()), 0.0f, 1e-5f) << "closed";

    Lines arc;
    GizmosExtensions::drawWireArc(arc, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 90.0f, 1.0f);
    // An arc keeps the twenty segments whatever its angle, so 90 degrees are cut into steps of
    // 4.5.
    ASSERT_EQ(arc.size(), 40u);
    EXPECT_NEAR(glm::distance(arc.front(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(arc.back(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << "a quarter turn counter-clockwise about +z";

    Lines sphere;
    GizmosExtensions::drawWireSphere(sphere, {0, 0, 0}, 3.0f, 8);
    // Three circles of 8 segments, two points each, make 48.
    EXPECT_EQ(sphere.size(), 3u * 8u * 2u);
    // Zero segments would leave no step to divide the circle into, so the call is refused.
    EXPECT_THROW(GizmosExtensions::drawWireCircle(sphere, {0, 0, 0}, {0, 1, 0}, 1.0f, 0), std::invalid_argument);
}

TEST(GizmosExtensions, WireCubeHasTwelveTurnedEdges) {
    Lines cube;
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GizmosExtensions::drawWireCube(cube, {0, 1, 0}, {2, 4, 6}, turn);
    ASSERT_EQ(cube.size(), 24u);
    int alongX = 0, alongY = 0, alongZ = 0;
    for (std::size_t i = 0; i < cube.size(); i += 2) {
        // The absolute value makes the count independent of which end of an edge comes first.
        const glm::vec3 d = glm::abs(cube[i + 1] - cube[i]);
        // Turned a quarter about y: the 2-wide side runs along z, the 6-deep one along x.
        if (std::fabs(d.x - 6) < 1e-4f && d.y < 1e-4f && d.z < 1e-4f) ++alongX;
        if (std::fabs(d.y - 4) < 1e-4f && d.x < 1e-4f && d.z < 1e-4f) ++alongY;
        if (std::fabs(d.z - 2) < 1e-4f && d.x < 1e-4f && d.y < 1e-4f) ++alongZ;
    }
    // The three side lengths differ and an edge must be flat in the other two axes, so none is
    // counted twice and a diagonal is not counted at all. Four each accounts for all 24 points.
    EXPECT_EQ(alongX, 4);
    EXPECT_EQ(alongY, 4);
    EXPECT_EQ(alongZ, 4);
}

class DebugAidsTest : public testing_support::WorldTest {};

TEST_F(DebugAidsTest, TargetPointIsItsWorldPositionWithAMagentaUnitSphere) {
    GameObject& parent = GameObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    GameObject& point = GameObject::create("Aim");
    point.transform().setParent(&parent.transform(), false);
    point.transform().setLocalPosition({0, 2, 0});
    auto& target = point.addComponent<Tovik::TargetPoint>();
    // The parent's x of 10 and the local y of 2 add up; the local position alone would give (0, 2,
    // 0).
    EXPECT_EQ(target.worldPosition(), glm::vec3(10, 2, 0));
    EXPECT_EQ(target.gizmoRadius(), 1.0f);
    EXPECT_EQ(target.gizmoColor(), engine::Color(1, 0, 1, 1));
    EXPECT_FALSE(target.showWireframe());
    Lines lines;
    target.drawGizmos(lines);
    // The loop below would pass on an empty list.
    ASSERT_FALSE(lines.empty());
    for (const glm::vec3& p : lines) EXPECT_NEAR(glm::distance(p, glm::vec3(10, 2, 0)), 1.0f, 1e-5f);
}

TEST_F(DebugAidsTest, MaterialDebuggerHoldsTheLitAndParticleShaders) {
    auto& debugger = GameObject::create("Debug").addComponent<Tovik::MaterialDebugger>();
    EXPECT_EQ(debugger.shaderNames(), (std::vector<std::string>{"Standard", "Particles/Unlit"}));
    EXPECT_EQ(debugger.counter(), 0);
}

}  // namespace
