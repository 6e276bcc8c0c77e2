// Both light flickers: where their numbers keep the light, and that they follow their formulas.
#include "game/helpers/LightFlicker.h"
#include "game/helpers/LightFlicker2.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using engine::Light;

// Runs the two light flickers frame by frame and holds the light against their formulas.
// LightFlicker2 moves a point towards random targets inside the unit sphere and turns its
// coordinates into offsets of intensity, range and position, while Tovik::LightFlicker scales the
// starting intensity with Perlin noise over time. Both remember the light's values when they
// start, so the tests set up the light first and run a frame before they read those values.
class LightFlickerTest : public testing_support::WorldTest {
protected:
    Light& lightObject(const char* name, float intensity, float range, const glm::vec3& position) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(position);
        Light& light = go.addComponent<Light>();
        light.setType(engine::LightType::Point);
        light.setIntensity(intensity);
        light.setRange(range);
        return light;
    }
};

TEST_F(LightFlickerTest, Flicker2StaysWithinItsAmountsOfTheStartAndFollowsItsPoint) {
    // The fixed seed makes the spread and the number of targets checked at the end the same on
    // each run.
    engine::Random::setSeed(11);
    Light& light = lightObject("Lamp", 5.0f, 8.0f, {1, 2, 3});
    auto& flicker = light.gameObject().addComponent<LightFlicker2>();
    frames(1);
    EXPECT_EQ(flicker.startIntensity(), 5.0f);
    EXPECT_EQ(flicker.startRange(), 8.0f);
    EXPECT_EQ(flicker.startPosition(), glm::vec3(1, 2, 3));

    float lowest = 5.0f, highest = 5.0f;
    int targetsPicked = 0;
    glm::vec3 lastTarget = flicker.target();
    for (int f = 0; f < 1200; ++f) {
        frames(1);
        const glm::vec3 c = flicker.current();
        // Each step goes part of the way from a point inside the sphere to another inside it, so
        // it cannot leave; the tolerance is for rounding.
        ASSERT_LE(glm::length(c), 1.0f + 1e-5f) << "the point stays inside the unit sphere";
        // The point's x drives the intensity and its y the range. With x at -0.5 the intensity is
        // 5 - 1.5 = 3.5, and over -1 to 1 it spans 2 to 8, the limits checked after the loop.
        ASSERT_FLOAT_EQ(light.intensity(), 5.0f + 3.0f * c.x);
        ASSERT_FLOAT_EQ(light.range(), 8.0f + 0.6f * c.y);
        const glm::vec3 offset = light.transform().position() - glm::vec3(1, 2, 3);
        for (int axis = 0; axis < 3; ++axis) ASSERT_LE(std::fabs(offset[axis]), 0.3f + 1e-5f);
        ASSERT_NEAR(offset.x, 0.3f * c.x, 1e-5f);
        ASSERT_GE(flicker.randomSpeed(), 10.0f);
        ASSERT_LE(flicker.randomSpeed(), 40.0f);
        lowest = std::min(lowest, light.intensity());
        highest = std::max(highest, light.intensity());
        // The comma joins both steps under the one condition, so the remembered target changes
        // only when a new one is counted.
        if (flicker.target() != lastTarget) ++targetsPicked, lastTarget = flicker.target();
    }
    EXPECT_GE(lowest, 2.0f);
    EXPECT_LE(highest, 8.0f);
    EXPECT_GT(highest - lowest, 1.5f) << "it flickers";
    EXPECT_GT(targetsPicked, 20) << "a reached target makes way for the next";
}

TEST_F(LightFlickerTest, Flicker2MovesAShareOfTheRemainingWayEachFrame) {
    engine::Random::setSeed(3);
    Light& light = lightObject("Lamp", 4.0f, 10.0f, {0, 0, 0});
    auto& flicker = light.gameObject().addComponent<LightFlicker2>();
    flicker.speed = 0.5f;  // random speed 5..20: a frame moves at most a third of the way
    frames(1);
    for (int f = 0; f < 60; ++f) {
        // Point, target and speed are read before the frame, because the step is computed from
        // them and a newly picked target would replace them.
        const glm::vec3 before = flicker.current();
        const glm::vec3 target = flicker.target();
        const float speed = flicker.randomSpeed();
        frames(1);
        if (flicker.target() != target) continue;  // a new target was picked this frame
        // At 60 frames a second a speed of 6 covers a tenth of the remaining way, and the top
        // speed of 20 a third. The clamp stops the step at the target when a frame is long.
        const glm::vec3 expected = before + (target - before) * engine::Mathf::clamp01(engine::Time::deltaTime() * speed);
        ASSERT_NEAR(glm::distance(flicker.current(), expected), 0.0f, 1e-5f);
        ASSERT_GE(speed, 5.0f);
        ASSERT_LE(speed, 20.0f);
    }
}

TEST_F(LightFlickerTest, Flicker2WithoutALightIsRefused) {
    auto& flicker = GameObject::create("Dark").addComponent<LightFlicker2>();
    // start is called directly so that the exception reaches the test without passing through a
    // frame.
    EXPECT_THROW(flicker.start(), std::logic_error);
}

TEST_F(LightFlickerTest, NoiseFlickerBlendsFromHalfToFullIntensity) {
    Light& light = lightObject("Torch", 6.0f, 10.0f, {0, 0, 0});
    auto& flicker = light.gameObject().addComponent<Tovik::LightFlicker>();
    flicker.setFlickerSpeed(2.0f);
    frames(1);
    EXPECT_EQ(flicker.initialIntensity(), 6.0f);
    EXPECT_EQ(flicker.light().get(), &light) << "the light on the same object";
    // The starting values are the wrong way round on purpose, so the first frame replaces them.
    float lowest = 6.0f, highest = 0.0f;
    for (int f = 0; f < 900; ++f) {
        frames(1);
        const float t = static_cast<float>(engine::Time::time()) * 2.0f;
        // Perlin noise can stray slightly outside 0 to 1, and the clamp is what keeps the half and
        // full limits exact. A noise of 0.4 gives 6 * (0.5 + 0.2) = 4.2.
        const float n = std::clamp(engine::Mathf::perlinNoise(t, t), 0.0f, 1.0f);
        ASSERT_FLOAT_EQ(light.intensity(), 6.0f * (0.5f + 0.5f * n));
        lowest = std::min(lowest, light.intensity());
        highest = std::max(highest, light.intensity());
    }
    EXPECT_GE(lowest, 3.0f) << "never below half";
    EXPECT_LE(highest, 6.0f);
    EXPECT_GT(highest - lowest, 1.0f) << "it flickers";
}

TEST_F(LightFlickerTest, NoiseFlickerDrivesANamedLightElsewhere) {
    Light& light = lightObject("Torch", 2.0f, 10.0f, {0, 0, 0});
    GameObject& driver = GameObject::create("Driver");
    // The driver has no light of its own, so it stays inactive until one has been named; otherwise
    // it could start without any.
    driver.setActive(false);
    auto& flicker = driver.addComponent<Tovik::LightFlicker>();
    flicker.setLight(&light);
    driver.setActive(true);
    seconds(1.3);
    EXPECT_EQ(flicker.initialIntensity(), 2.0f);
    // Half of the starting intensity of 2 is the lower limit.
    EXPECT_GE(light.intensity(), 1.0f);
    EXPECT_LE(light.intensity(), 2.0f);

    auto& lonely = GameObject::create("Dark").addComponent<Tovik::LightFlicker>();
    // With neither a named light nor one on its own object, starting is an error here too.
    EXPECT_THROW(lonely.start(), std::logic_error);
}

}  // namespace
