// The analytics SDK stand-in: its one start-up call, recorded and logged.
#include "engine/platform/AnalyticsSdk.h"

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

using engine::AnalyticsSdk;
using engine::LogLevel;
using engine::LogLine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks that initialisation sticks within one World, that a repeated call is still recorded but
// draws a warning instead of a second start-up, and that a new World begins with neither the flag
// nor the call record.
TEST(AnalyticsSdk, InitialisesOnceAndWarnsAboutARepeat) {
    engine::World world;  // a fresh run: nothing initialised, nothing recorded
    engine::LogCapture log;
    EXPECT_FALSE(AnalyticsSdk::isInitialized());
    AnalyticsSdk::initialize();
    EXPECT_TRUE(AnalyticsSdk::isInitialized());
    AnalyticsSdk::initialize();
    EXPECT_THAT(AnalyticsSdk::calls(), ElementsAre("initialize", "initialize"));
    EXPECT_THAT(log.lines(),
                ElementsAre(LogLine{LogLevel::Info, "[AnalyticsSdk::initialize] Initialised."},
                            LogLine{LogLevel::Warning, "[AnalyticsSdk::initialize] The SDK is initialised already; the call is ignored."}));
}

TEST(AnalyticsSdk, EachWorldStartsUninitialised) {
    {
        // The inner scope ends this World before the next one is built, so the state set here must
        // not show in the second.
        engine::World world;
        AnalyticsSdk::initialize();
    }
    engine::World world;
    EXPECT_FALSE(AnalyticsSdk::isInitialized());
    EXPECT_THAT(AnalyticsSdk::calls(), IsEmpty());
}
