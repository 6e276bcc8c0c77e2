// The social-network SDK stand-in: what start-up asks of it, recorded, logged and steerable.
#include "engine/platform/SocialSdk.h"

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

using engine::LogLevel;
using engine::LogLine;
using engine::SocialSdk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Fixture that runs the start-up step against the SDK and collects what its two callbacks deliver.
// The callbacks capture the fixture itself, so each one changes the counters of the test that is
// running.
class SocialSdkTest : public ::testing::Test {
protected:
    engine::World world;  // the SDK's state belongs to the run

    // The start-up step as the game writes it: activate when initialised, else initialise.
    void startUp() {
        if (SocialSdk::isInitialized()) {
            SocialSdk::activateApp();
            return;
        }
        SocialSdk::initialize(
            [this] {
                completions++;
                // The completion callback also runs when initialisation failed, and activateApp
                // throws unless the SDK is initialised, so the outcome has to be asked for here.
                if (SocialSdk::isInitialized()) SocialSdk::activateApp();
            },
            [this](bool shown) { visibility.push_back(shown); });
    }

    engine::LogCapture log;
    int completions = 0;
    std::vector<bool> visibility;
};

}  // namespace

TEST_F(SocialSdkTest, StartUpInitialisesThenActivatesAndASecondStartUpOnlyActivates) {
    startUp();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SocialSdk::activationCount(), 1);
    startUp();  // a duplicate's creation step, with the SDK up already
    // Still 1, because the second start-up took the early return. The isInitialized queries are
    // recorded as calls too, so one more query in this test would change the list compared below.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SocialSdk::activationCount(), 2);
    // The completion callback ran inside initialize, so its calls come right after it.
    EXPECT_THAT(SocialSdk::calls(),
                ElementsAre("isInitialized", "initialize", "isInitialized", "activateApp", "isInitialized", "activateApp"));
    EXPECT_THAT(log.lines(), ElementsAre(LogLine{LogLevel::Info, "[SocialSdk::initialize] Initialising."},
                                         LogLine{LogLevel::Info, "[SocialSdk::initialize] Initialised."},
                                         LogLine{LogLevel::Info, "[SocialSdk::activateApp] App activation reported."},
                                         LogLine{LogLevel::Info, "[SocialSdk::activateApp] App activation reported."}));
}

TEST_F(SocialSdkTest, AFailedInitialisationStillCompletesAndMayBeTriedAgain) {
    // Must be set before startUp: unless the completion is held, initialize decides the outcome
    // and runs the callback before it returns.
    SocialSdk::setInitializationSucceeds(false);
    startUp();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(SocialSdk::isInitialized());
    EXPECT_EQ(SocialSdk::activationCount(), 0);
    EXPECT_EQ(log.count(LogLevel::Warning, "[SocialSdk::initialize] Initialisation failed."), 1);

    SocialSdk::setInitializationSucceeds(true);
    // A failure leaves the SDK uninitialised, so this start-up takes the initialise branch again
    // rather than the activate branch. Completions therefore count both attempts, activations only
    // the good one.
    startUp();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(SocialSdk::activationCount(), 1);
}

TEST_F(SocialSdkTest, AHeldCompletionArrivesLaterAndARepeatedInitialiseIsIgnored) {
    SocialSdk::setHoldCompletion(true);
    startUp();
    EXPECT_TRUE(SocialSdk::initializationPending());
    EXPECT_FALSE(SocialSdk::isInitialized());
    EXPECT_EQ(completions, 0);

    int secondCompletions = 0;
    // The ignored call drops its own callback and leaves the first one waiting, which the two
    // counters below tell apart.
    SocialSdk::initialize([&] { secondCompletions++; }, nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning,
                        "[SocialSdk::initialize] The SDK is initialised or initialising already; call initialize once."),
              1);

    SocialSdk::completeInitialization();
    EXPECT_FALSE(SocialSdk::initializationPending());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(secondCompletions, 0);
    EXPECT_EQ(SocialSdk::activationCount(), 1);
    // The completion was delivered above, so nothing is pending and a second delivery is refused.
    EXPECT_THROW(SocialSdk::completeInitialization(), std::logic_error);
}

TEST_F(SocialSdkTest, TheVisibilityCallbackHearsTheSdkCoveringTheGame) {
    // This change is not replayed when the callback arrives later; a replay would give false,
    // false, true below.
    SocialSdk::setGameShown(false);  // nobody to tell before initialise
    startUp();
    SocialSdk::setGameShown(false);
    SocialSdk::setGameShown(true);
    EXPECT_THAT(visibility, ElementsAre(false, true));
}

TEST_F(SocialSdkTest, ActivatingBeforeInitialisationIsAProgrammingError) {
    try {
        SocialSdk::activateApp();
        FAIL() << "activateApp went through";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "[SocialSdk::activateApp] The SDK is not initialised; call initialize and wait for its completion callback first.");
    }
    // A refused call is still recorded, though it does not raise the activation count.
    EXPECT_THAT(SocialSdk::calls(), ElementsAre("activateApp"));
    EXPECT_EQ(SocialSdk::activationCount(), 0);
}

TEST(SocialSdkRuns, EachWorldStartsWithAFreshSdk) {
    {
        // The inner scope ends the first world before the second is built. The failure setting
        // made in it must end with it as well.
        engine::World world;
        SocialSdk::setInitializationSucceeds(false);
        SocialSdk::initialize(nullptr, nullptr);
        // Without a recorded call here, the emptiness check on the next world would prove nothing.
        ASSERT_FALSE(SocialSdk::calls().empty());
    }
    engine::World world;
    EXPECT_THAT(SocialSdk::calls(), IsEmpty());
    SocialSdk::initialize(nullptr, nullptr);
    EXPECT_TRUE(SocialSdk::isInitialized());
}
