/*
 * Builds the plane y = 1 from a normal of length 2 and a point, then checks point distance and ray
 * casts; a plane behind the ray's origin is a miss that still reports its negative distance.
 */
#include "engine/math/Plane.h"

#include <gmock/gmock.h>

using engine::Plane;
using engine::Ray;

namespace {

TEST(Plane, RaycastGivesTheSignedDistanceAlongTheRay) {
    const Plane ground({0, 2, 0}, glm::vec3(0, 1, 0));  // y = 1, normal made unit
    EXPECT_EQ(ground.normal, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.getDistanceToPoint({5, 4, 5}), 3.0f);
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // Distance counts along the unit direction: the slanted ray travels sqrt(2) for each unit it
    // drops.
    const Case cases[] = {
        {Ray({0, 5, 0}, {0, -1, 0}), true, 4.0f},     // straight down onto it
        {Ray({0, 5, 0}, {0, -1, 1}), true, 4.0f * std::sqrt(2.0f)},
        {Ray({0, 5, 0}, {0, 1, 0}), false, -4.0f},    // it lies behind the origin
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0.0f},     // parallel
        {Ray({0, -3, 0}, {0, 1, 0}), true, 4.0f},     // from below
    };
    for (const Case& c : cases) {
        const engine::PlaneHit h = ground.raycast(c.ray);
        EXPECT_EQ(h.hit, c.hit);
        EXPECT_NEAR(h.distance, c.distance, 1e-5f);
    }
}

}  // namespace
