#pragma once
// A fresh headless world per test, with a captured log and a driver on a 60 Hz virtual clock.
#include "engine/core/FrameDriver.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : world(std::make_unique<engine::World>()), driver(*world) {}
    ~WorldTest() override { world.reset(); }

    void frames(std::uint64_t n) { driver.runFrames(n); }
    void seconds(double s) { driver.runSeconds(s); }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    engine::HeadlessDriver driver;
};

}  // namespace testing_support
