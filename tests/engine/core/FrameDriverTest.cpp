// The headless driver: a virtual clock advanced by a fixed step.
#include "engine/core/Application.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

namespace {

class HeadlessDriver : public testing_support::WorldTest {};

TEST_F(HeadlessDriver, AdvancesTheVirtualClockByItsStep) {
    // Four steps of 0.25 make 1.0 exactly in binary, so the clock can be compared without a
    // tolerance.
    engine::HeadlessDriver fast(*world, 0.25);
    fast.runSeconds(1.0);
    EXPECT_EQ(engine::Time::frameCount(), 4u);
    EXPECT_DOUBLE_EQ(engine::Time::unscaledTime(), 1.0);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.25f);
    // This goes through the fixture's own driver, yet the frame count carries on: 4 + 3 = 7.
    frames(3);
    EXPECT_EQ(engine::Time::frameCount(), 7u);
}

TEST_F(HeadlessDriver, RunUntilStopsAtTheFrameThePredicateHolds) {
    EXPECT_TRUE(driver.runUntil([] { return engine::Time::frameCount() == 5; }, 100));
    EXPECT_EQ(engine::Time::frameCount(), 5u);
    // The predicate never holds, so the ten-frame limit ends the run: 5 + 10 = 15.
    EXPECT_FALSE(driver.runUntil([] { return false; }, 10));
    EXPECT_EQ(engine::Time::frameCount(), 15u);
}

TEST_F(HeadlessDriver, StopsOnceTheApplicationQuits) {
    frames(2);
    engine::Application::quit();
    // Quitting came first, so these ten frames add nothing to the count of 2.
    frames(10);
    EXPECT_EQ(engine::Time::frameCount(), 2u);
    EXPECT_TRUE(world->quitRequested());
}

}  // namespace
