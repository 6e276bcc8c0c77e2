// Endless rotation: degrees per second about the object's own axes, times its speed.
#include "game/helpers/InfinityRotate.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>

namespace {

using engine::GameObject;

class InfinityRotateTest : public testing_support::WorldTest {};

TEST_F(InfinityRotateTest, TurnsByDirectionTimesSpeedPerSecond) {
    struct Case {
        glm::vec3 direction;
        float speed;
        glm::vec3 forward;  // after half a second
    };
    const Case cases[] = {
        {{0, 90, 0}, 2.0f, {1, 0, 0}},    // a quarter turn about y
        {{0, 45, 0}, 2.0f, {0.70710678f, 0, 0.70710678f}},
        {{-90, 0, 0}, 2.0f, {0, 1, 0}},   // nose up about x
        {{0, 90, 0}, 0.0f, {0, 0, 1}},    // speed 0 holds still
    };
    for (const Case& c : cases) {
        GameObject& go = GameObject::create("Spinner");
        auto& spin = go.addComponent<InfinityRotate>();
        spin.setRotDirection(c.direction);
        spin.setSpeed(c.speed);
        seconds(0.5);
        const glm::vec3 f = go.transform().forward();
        EXPECT_NEAR(glm::distance(f, c.forward), 0.0f, 1e-4f) << c.direction.x << " " << c.direction.y << " x " << c.speed;
        engine::destroyImmediate(go);
    }
}

TEST_F(InfinityRotateTest, TurnsAboutItsOwnAxesNotTheWorlds) {
    GameObject& go = GameObject::create("Tilted");
    go.transform().setEulerAngles({0, 0, 90});  // its own y now lies along world -x
    go.addComponent<InfinityRotate>().setRotDirection({0, 90, 0});
    const glm::vec3 up = go.transform().up();
    seconds(1.0);
    EXPECT_NEAR(glm::distance(go.transform().up(), up), 0.0f, 1e-4f) << "a turn about its own up keeps that up";
    EXPECT_NEAR(glm::distance(go.transform().forward(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
}

}  // namespace
