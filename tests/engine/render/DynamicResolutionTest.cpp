#include "engine/render/DynamicResolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

constexpr double BUDGET_MS = 16.7;

// Feeds whole windows of frames whose cost is frameMs at full scale and goes with the pixels drawn, as
// a fill-bound frame's does; returns the scale after each window.
std::vector<float> feed(DynamicResolution& d, double frameMs, int windows) {
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        float scale = d.scale();
        const double ms = frameMs * scale * scale;
        for (int f = 0; f < DynamicResolution::WINDOW; ++f) scale = d.addFrame(ms);
        scales.push_back(scale);
    }
    return scales;
}

// Whole windows of frames that cost frameMs whatever the scale: what the pixels save, the stretch costs.
std::vector<float> feedFixed(DynamicResolution& d, double frameMs, int windows) {
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        float scale = 0.0f;
        for (int f = 0; f < DynamicResolution::WINDOW; ++f) scale = d.addFrame(frameMs);
        scales.push_back(scale);
    }
    return scales;
}

struct DropCase {
    const char* name;
    double frameMs;
    float expected;  // after one window from full scale
};

class DynamicResolutionDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(DynamicResolutionDrop, DropsOnlyAsFarAsTheBudgetNeedsAndNeverBelowTheFloor) {
    DynamicResolution d(BUDGET_MS);
    EXPECT_FLOAT_EQ(feed(d, GetParam().frameMs, 1).back(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DynamicResolutionDrop,
    ::testing::Values(DropCase{"inside_budget", 12.0, 1.0f},        // 0.72 of the budget: no reason to drop
                      DropCase{"just_over", 15.5, 0.9f},            // sqrt(13.36 / 15.5) = 0.93, stepped down to 0.9
                      DropCase{"a_fifth_over", 20.0, 0.8f},         // sqrt(13.36 / 20) = 0.82, stepped down to 0.8
                      DropCase{"far_over", 60.0, DynamicResolution::LOWEST_SCALE}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(DynamicResolution, DecidesOnlyAfterAWholeWindowOfFrames) {
    DynamicResolution d(BUDGET_MS);
    for (int f = 0; f + 1 < DynamicResolution::WINDOW; ++f) EXPECT_FLOAT_EQ(d.addFrame(100.0), 1.0f) << "frame " << f;
    EXPECT_LT(d.addFrame(100.0), 1.0f);
}

TEST(DynamicResolution, StaysAtTheFloorUnderLoadAndClimbsBackAStepAWindowWhenFramesAreCheap) {
    DynamicResolution d(BUDGET_MS);
    EXPECT_THAT(feed(d, 40.0, 3), ::testing::Each(::testing::FloatEq(DynamicResolution::LOWEST_SCALE)));
    // Between the two thresholds it holds where it is.
    EXPECT_THAT(feedFixed(d, BUDGET_MS * 0.75, 2), ::testing::Each(::testing::FloatEq(DynamicResolution::LOWEST_SCALE)));
    EXPECT_THAT(feedFixed(d, 5.0, 6), ::testing::ElementsAre(::testing::FloatNear(0.8f, 1e-5f), ::testing::FloatNear(0.85f, 1e-5f),
                                                         ::testing::FloatNear(0.9f, 1e-5f), ::testing::FloatNear(0.95f, 1e-5f),
                                                         ::testing::FloatEq(1.0f), ::testing::FloatEq(1.0f)));
}

TEST(DynamicResolution, TakesBackADropThatDidNotMakeFramesCheaperAndTriesAgainOnlyWhenFramesGrowDearer) {
    DynamicResolution d(BUDGET_MS);
    EXPECT_THAT(feedFixed(d, 20.0, 4), ::testing::ElementsAre(::testing::FloatEq(0.8f), ::testing::FloatEq(1.0f), ::testing::FloatEq(1.0f),
                                                              ::testing::FloatEq(1.0f)));
    EXPECT_TRUE(d.holding());
    // A little dearer is not enough to try again; a quarter more is.
    EXPECT_THAT(feedFixed(d, 24.0, 2), ::testing::Each(::testing::FloatEq(1.0f)));
    EXPECT_FLOAT_EQ(feed(d, 26.0, 1).back(), DynamicResolution::LOWEST_SCALE);
    EXPECT_FALSE(d.holding());
    // This time the smaller picture pays, so it stays.
    EXPECT_THAT(feed(d, 26.0, 3), ::testing::Each(::testing::FloatEq(DynamicResolution::LOWEST_SCALE)));
}

TEST(DynamicResolution, LoneSlowFramesDoNotLowerTheScale) {
    DynamicResolution d(BUDGET_MS);
    for (int w = 0; w < 3; ++w)
        for (int f = 0; f < DynamicResolution::WINDOW; ++f) EXPECT_FLOAT_EQ(d.addFrame(f < 4 ? 300.0 : 9.0), 1.0f) << w << "," << f;
}

TEST(DynamicResolution, AHigherFloorIsKept) {
    DynamicResolution d(BUDGET_MS, 0.9f);
    EXPECT_FLOAT_EQ(feed(d, 100.0, 2).back(), 0.9f);
}

TEST(DynamicResolution, RejectsABudgetOrFloorThatCannotWork) {
    for (double budget : {0.0, -5.0})
        EXPECT_THAT([&] { DynamicResolution d(budget); }, ::testing::ThrowsMessage<std::invalid_argument>(
                                                              ::testing::HasSubstr("[DynamicResolution::DynamicResolution] the frame budget")));
    for (float lowest : {0.0f, 1.5f})
        EXPECT_THAT([&] { DynamicResolution d(BUDGET_MS, lowest); },
                    ::testing::ThrowsMessage<std::invalid_argument>(::testing::HasSubstr("the lowest scale")));
}

}  // namespace
