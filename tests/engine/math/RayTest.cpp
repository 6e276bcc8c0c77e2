/*
 * Checks that a ray's direction is made unit length, so getPoint takes a true distance: (3, 4, 0)
 * is 5 long and getPoint(5) lands on it.
 */
#include "engine/math/Ray.h"

#include <gmock/gmock.h>

using engine::Ray;

namespace {

TEST(Ray, DirectionIsNormalisedAndPointsAlongIt) {
    Ray r({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(r.direction, glm::vec3(0, 0, 1));
    EXPECT_EQ(r.getPoint(4), glm::vec3(1, 2, 7));
    EXPECT_EQ(Ray().direction, glm::vec3(0, 0, 1));
    Ray diagonal({0, 0, 0}, {3, 4, 0});
    EXPECT_FLOAT_EQ(glm::length(diagonal.direction), 1.0f);
    EXPECT_FLOAT_EQ(glm::length(diagonal.getPoint(5) - glm::vec3(3, 4, 0)), 0.0f);
}

}  // namespace
