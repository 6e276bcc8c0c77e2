// The scalar and vector helpers the game's formulas use.
#include "engine/math/Mathf.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>

namespace Mathf = engine::Mathf;

namespace {

TEST(Mathf, InterpolationClampsWhereItPromises) {
    struct Case {
        float a, b, t, lerp, unclamped;
    };
    // Values of t outside 0 to 1 tell the two functions apart: t = 2 from 0 to 10 gives 10 clamped
    // and 20 unclamped, t = -1 gives 0 and -10.
    const Case cases[] = {{0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, -1, 0, -10}, {0, 10, 2, 10, 20}, {5, -5, 0.5f, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::lerp(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(Mathf::lerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 30), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 0), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(3, 3, 3), 0.0f) << "an empty interval gives 0, not a division by zero";
    EXPECT_EQ(Mathf::lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3));
    EXPECT_EQ(Mathf::lerp(glm::vec3(0), glm::vec3(2, 4, 6), 3.0f), glm::vec3(2, 4, 6));
    EXPECT_FLOAT_EQ(Mathf::clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::clamp01(1.5f), 1.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(9, 10, 3), 10);
    // The limit applies to the length of the step, not to each component: (3, 4, 0) is 5 long, so
    // a step of 1 goes a fifth of the way, to (0.6, 0.8, 0).
    EXPECT_EQ(Mathf::moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 1.0f), glm::vec3(0.6f, 0.8f, 0));
    EXPECT_EQ(Mathf::moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10.0f), glm::vec3(3, 4, 0));
    // Start and target coincide, so there is no direction to normalise; dividing by that zero
    // length would give NaN.
    EXPECT_EQ(Mathf::moveTowards(glm::vec3(1), glm::vec3(1), 0.0f), glm::vec3(1));
}

TEST(Mathf, ApproximatelyScalesWithTheValues) {
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.001f));
    // The tolerance grows with the values. Floats near 1e6 are 0.0625 apart, so 0.5 is only eight
    // of their steps, while 4 is too much.
    EXPECT_TRUE(Mathf::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::approximately(1e6f, 1e6f + 4.0f));
    // Next to zero a purely relative tolerance would shrink to almost nothing, so a small absolute
    // one has to apply.
    EXPECT_TRUE(Mathf::approximately(0.0f, 1e-7f));
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime;
    };
    const Case cases[] = {{0, 10, 0.3f}, {5, -5, 0.1f}, {0, 1, 1.0f}};
    for (const Case& c : cases) {
        float value = c.from, velocity = 0.0f;
        bool rising = c.to > c.from;
        // 600 steps of 1/60 s are 10 s, ten times the longest smoothTime. The velocity is read and
        // written by each call, so it must be kept between calls and start afresh for each case.
        for (int i = 0; i < 600; ++i) {
            value = Mathf::smoothDamp(value, c.to, velocity, c.smoothTime, 1.0f / 60.0f);
            if (rising) ASSERT_LE(value, c.to);
            else ASSERT_GE(value, c.to);
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
    glm::vec3 v(0), vel(0);
    for (int i = 0; i < 600; ++i) v = Mathf::smoothDamp(v, glm::vec3(1, -2, 3), vel, 0.2f, 1.0f / 60.0f);
    EXPECT_LT(glm::length(v - glm::vec3(1, -2, 3)), 1e-3f);
}

TEST(Mathf, AnglesConvert) {
    EXPECT_FLOAT_EQ(180.0f * Mathf::DEG2RAD, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::PI * Mathf::RAD2DEG, 180.0f);
}

}  // namespace

namespace {

TEST(Mathf, PerlinNoiseIsSmoothAroundAHalfAndRepeatable) {
    EXPECT_FLOAT_EQ(Mathf::perlinNoise(3.0f, 7.0f), 0.5f) << "whole-number points sit on the lattice";
    float lo = 1.0f, hi = 0.0f, biggestStep = 0.0f;
    // Starts off the lattice and walks the diagonal from 0.05 to about 20, so it crosses some
    // twenty cells and their borders.
    float previous = Mathf::perlinNoise(0.05f, 0.05f);
    for (int i = 1; i < 2000; ++i) {
        const float t = 0.05f + i * 0.01f;
        const float n = Mathf::perlinNoise(t, t);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        biggestStep = std::max(biggestStep, std::fabs(n - previous));
        previous = n;
    }
    EXPECT_GT(lo, -0.1f);
    EXPECT_LT(hi, 1.1f);
    EXPECT_GT(hi - lo, 0.4f) << "the noise must actually vary along the diagonal";
    EXPECT_LT(biggestStep, 0.05f) << "a step of 0.01 moves the value only a little";
    EXPECT_EQ(Mathf::perlinNoise(1.37f, 2.71f), Mathf::perlinNoise(1.37f, 2.71f));
}

}  // namespace
