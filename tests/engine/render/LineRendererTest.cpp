/*
 * Exercises a line renderer on a real game object: resizing and indexing its points, turning local
 * points into world points, blending width and colour from start to end, and computing bounds. The
 * test framework builds a new fixture for each test, so each one starts with its own object and
 * its own line. The last test works on a template instead and checks that an instantiated copy
 * carries the points, colour and loop flag over.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using testing::HasSubstr;

namespace {

class LineRendererTest : public testing_support::WorldTest {
protected:
    LineRenderer& line = GameObject::create("aim").addComponent<LineRenderer>();
};

TEST_F(LineRendererTest, PointCountGrowsWithOriginsAndShrinksFromTheEnd) {
    line.setPositionCount(2);
    line.setPosition(0, {1, 0, 0});
    line.setPosition(1, {2, 0, 0});
    line.setPositionCount(3);
    // Growing from 2 to 3 keeps the two set points and fills the new slot with the origin.
    EXPECT_EQ(line.positions(), (std::vector<glm::vec3>{{1, 0, 0}, {2, 0, 0}, {0, 0, 0}}));
    line.setPositionCount(1);
    EXPECT_EQ(line.getPosition(0), glm::vec3(1, 0, 0));
    line.setPositionCount(0);  // the aim line is cleared this way
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(LineRendererTest, OutOfRangePointsThrow) {
    line.setPositionCount(2);
    // With two points the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_THAT([&] { line.setPosition(2, {}); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[LineRenderer::setPosition] Index 2 is outside the 2 points")));
    EXPECT_THAT([&] { line.getPosition(-1); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[LineRenderer::getPosition]")));
    EXPECT_THAT([&] { line.setPositionCount(-1); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[LineRenderer::setPositionCount]")));
}

TEST_F(LineRendererTest, LocalPointsMoveWithTheObject) {
    line.setPositions({{0, 0, 0}, {0, 0, 2}});
    line.transform().setPosition({10, 0, 0});
    line.transform().setEulerAngles({0, 90, 0});
    EXPECT_EQ(line.worldPositions(), line.positions());  // world space by default
    line.setUseWorldSpace(false);
    const auto world = line.worldPositions();
    // Turning 90 degrees about y carries local +z onto world +x, so (0, 0, 2) becomes (2, 0, 0),
    // and the position adds 10.
    EXPECT_NEAR(world[1].x, 12.0f, 1e-5f);
    EXPECT_NEAR(world[1].z, 0.0f, 1e-5f);
}

TEST_F(LineRendererTest, WidthAndColourRunFromStartToEnd) {
    line.setStartWidth(1.0f);
    line.setEndWidth(0.0f);
    line.setWidthMultiplier(2.0f);
    line.setStartColor(Color::red());
    line.setEndColor(Color::blue());
    EXPECT_FLOAT_EQ(line.widthAt(0.0f), 2.0f);
    // The blend comes first, then the multiplier: a quarter of the way from 1 to 0 is 0.75, times
    // 2 gives 1.5.
    EXPECT_FLOAT_EQ(line.widthAt(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(line.widthAt(1.0f), 0.0f);
    EXPECT_EQ(line.colorAt(0.5f), Color(0.5f, 0.0f, 0.5f, 1.0f));
}

TEST_F(LineRendererTest, BoundsHoldThePointsAndHalfTheWidth) {
    line.setStartWidth(0.5f);
    line.setEndWidth(1.0f);
    line.setPositions({{0, 0, 0}, {4, 0, 2}, {2, 3, -1}});
    const Bounds b = line.bounds();
    // The wider end, 1.0, sets the padding of 0.5 on all axes: the lowest z of -1 becomes -1.5.
    EXPECT_EQ(b.min(), glm::vec3(-0.5f, -0.5f, -1.5f));
    EXPECT_EQ(b.max(), glm::vec3(4.5f, 3.5f, 2.5f));
}

TEST_F(LineRendererTest, InstantiatedLineKeepsItsPointsAndLook) {
    GameObject& original = GameObject::createTemplate("aim template");
    LineRenderer& l = original.addComponent<LineRenderer>();
    l.setPositions({{1, 2, 3}, {4, 5, 6}});
    l.setStartColor(Color::yellow());
    l.setLoop(true);
    const LineRenderer& copy = *instantiate(original).getComponent<LineRenderer>();
    EXPECT_EQ(copy.positions(), l.positions());
    EXPECT_EQ(copy.startColor(), Color::yellow());
    EXPECT_TRUE(copy.loop());
}

}  // namespace
