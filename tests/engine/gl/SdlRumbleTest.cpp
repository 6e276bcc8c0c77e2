// Rumble through SDL on a machine without a game controller (as the test machines are): nothing happens,
// and that is said once.
#include "engine/input/sdl/SdlRumble.h"

#include "engine/core/LogCapture.h"

#include <gtest/gtest.h>

TEST(SdlRumble, WithoutAControllerItDoesNothingAndSaysSoOnlyOnce) {
    engine::LogCapture log;
    {
        auto rumble = engine::makeSdlRumble();
        for (int i = 0; i < 5; ++i) rumble->rumble(0.5f, 0.5f, 60);
        rumble->rumble(0.0f, 0.0f, 0);
    }
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.texts());
    const std::string& line = log.lines()[0].text;
    EXPECT_TRUE(line == "[SdlRumble::rumble] No game controller is connected: haptic feedback is not mirrored on this machine." ||
                line.starts_with("[SdlRumble::SdlRumble] Game controllers are not available"))
        << line;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
}
