// The haptic manager's pulses and patterns on the virtual clock, read off what the modelled phone's
// motor was asked to play (API 30: light is effect 1, heavy 5, selection 0; soft and rigid play nothing).
#include "framework/haptics/HapticDebugger.h"
#include "framework/haptics/HapticFeedbackData.h"
#include "framework/haptics/HapticIOSInterface.h"
#include "framework/haptics/HapticManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidDevice.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Tovik::HapticFeedbackData;
using Tovik::HapticFeedbackType;
using Tovik::HapticManager;
using engine::android::AndroidDevice;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

constexpr auto Light = HapticFeedbackType::FeedbackLight;
constexpr auto Heavy = HapticFeedbackType::FeedbackHeavy;
constexpr auto Selection = HapticFeedbackType::FeedbackSelection;
constexpr auto Rigid = HapticFeedbackType::FeedbackRigid;

// (milliseconds after the pattern started, prebaked effect id)
using Pulses = std::vector<std::pair<long, int>>;

class HapticManagerTest : public testing_support::WorldTest {
protected:
    // One frame passes before a test body starts, so the component has already lived through a
    // frame when begin() sets the zero point. Tests that destroy its object must not use the
    // manager reference once a further frame has run.
    HapticManagerTest() : manager(engine::GameObject::create("Haptics").addComponent<HapticManager>()) { frames(1); }

    // From now on, pulses count from this moment.
    void begin() {
        // The zero point is set before collect(), so a vibration not yet noted is dated 0 rather
        // than against the previous start. Pulses already in the list stay there; a test that
        // calls begin() repeatedly clears the list itself.
        _start = engine::Time::time();
        collect();
    }
    // Frame by frame, noting when each new vibration reached the phone.
    void runFor(double s) {
        collect();  // what the caller started between frames
        // A frame lasts 1/60 s, so 0.6 s becomes 36 frames. Rounding matters because a product
        // such as 35.999… would lose a frame if it were truncated.
        for (long n = std::lround(s * 60.0); n > 0; --n) {
            frames(1);
            collect();
        }
    }
    // A vibration gets the time at which it is noted, not one stored by the phone, so this must
    // run after each frame; noting only at the end would give all pulses the same time. _seen is
    // the index of the first vibration not yet noted, which keeps repeated calls from adding one
    // twice.
    void collect() {
        const auto& all = AndroidDevice::current().vibrations();
        for (; _seen < all.size(); ++_seen)
            pulses.emplace_back(std::lround((engine::Time::time() - _start) * 1000.0), all[_seen].effectId);
    }

    HapticManager& manager;
    Pulses pulses;

private:
    double _start = 0.0;
    std::size_t _seen = 0;
};

}  // namespace

TEST_F(HapticManagerTest, RepeatPulsesAtOnceThenAfterEachIntervalAndEndsAfterTheLastWait) {
    begin();
    HapticManager::Repeat(Light, 3, 0.2f);
    // No frame has passed since the call, so the pulse must be collected by hand to show that it
    // did not wait for one.
    collect();
    EXPECT_THAT(pulses, ElementsAre(Pair(0, 1)));  // the first pulse is immediate
    // Pulses fall on frames 0, 12 and 24, and a third wait of 12 frames follows the last one.
    // Stopping at frame 35 finds the routine still in that wait; the single frame run below is the
    // 36th and ends it.
    runFor(0.6 - 1.0 / 60.0);
    EXPECT_THAT(pulses, ElementsAre(Pair(0, 1), Pair(200, 1), Pair(400, 1)));
    EXPECT_TRUE(manager.repeatRoutine().running());
    runFor(1.0 / 60.0);
    EXPECT_FALSE(manager.repeatRoutine().running());
    runFor(0.5);
    EXPECT_EQ(pulses.size(), 3u);
}

TEST_F(HapticManagerTest, RepeatCountIsComparedAsAFloat) {
    // The expected numbers are those of a whole index counting up from 0 while it is less than
    // count: 2.5 lets 0, 1 and 2 through and gives three pulses, 0.1 lets 0 through and gives one,
    // and 0 or a negative count gives none.
    const std::pair<float, std::size_t> table[] = {{0.0f, 0}, {0.1f, 1}, {1.0f, 1}, {2.5f, 3}, {3.0f, 3}, {-1.0f, 0}};
    for (auto [count, expected] : table) {
        pulses.clear();
        begin();
        manager.repeat(Selection, count, 0.05f);
        // Half a second outlasts the longest case, three intervals of 0.05 s, so no pattern
        // reaches into the next round.
        runFor(0.5);
        EXPECT_EQ(pulses.size(), expected) << "count " << count;
    }
}

TEST_F(HapticManagerTest, RepeatWithItsDefaultsIsOneRigidPulseThatThePhoneDoesNotPlay) {
    begin();
    HapticManager::Repeat();
    // A rigid pulse leaves no trace on the phone, so the routine's running state is the only sign
    // that a pattern was started.
    EXPECT_TRUE(manager.repeatRoutine().running());
    runFor(0.1);
    EXPECT_FALSE(manager.repeatRoutine().running());
    EXPECT_THAT(pulses, IsEmpty());
    EXPECT_THAT(AndroidDevice::current().calls(), IsEmpty()) << "rigid asks nothing of the phone";
}

TEST_F(HapticManagerTest, ANewRepeatReplacesTheRunningOne) {
    begin();
    manager.repeat(Light, 5, 0.2f);
    runFor(0.1);
    // The light pattern would have pulsed next at 200 ms. The heavy one begins at 100 ms with an
    // immediate pulse and follows at 100 + 300 = 400 ms, so an effect 1 after the first entry
    // would mean that the old routine survived.
    manager.repeat(Heavy, 2, 0.3f);
    runFor(1.0);
    EXPECT_THAT(pulses, ElementsAre(Pair(0, 1), Pair(100, 5), Pair(400, 5)));
}

TEST_F(HapticManagerTest, CustomWaitsBeforeEachPulseAndEndsWithTheLast) {
    begin();
    HapticManager::CreateCustom({Light, Heavy}, {0.5f, 0.1f});
    EXPECT_THAT(pulses, IsEmpty());
    // The waits add up: 500 ms to the first pulse, then 100 ms more to the second. Unlike a
    // repeat, no wait follows the last pulse, so the routine has already ended in the frame that
    // played it.
    runFor(0.6);
    EXPECT_THAT(pulses, ElementsAre(Pair(500, 1), Pair(600, 5)));
    EXPECT_FALSE(manager.customRoutine().running());

    // Two empty lists have equal lengths and pass the length check; the routine is over before a
    // frame has run.
    manager.createCustom({}, {});
    EXPECT_FALSE(manager.customRoutine().running()) << "empty lists end at once";
}

TEST_F(HapticManagerTest, MismatchedCustomListsThrowAndLeaveTheRunningCustomPattern) {
    begin();
    manager.createCustom({Light, Light}, {0.2f, 0.2f});
    // The handle is copied so that it can be compared after the failed call. Equality below shows
    // that the lengths are checked before the running pattern is stopped or replaced.
    const auto running = manager.customRoutine();
    try {
        HapticManager::CreateCustom({Heavy, Heavy}, {0.1f, 0.1f, 0.1f});
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "[HapticManageR::createCustom] type and interval list length is not equal!");
    }
    EXPECT_EQ(manager.customRoutine(), running);
    runFor(0.5);
    EXPECT_THAT(pulses, ElementsAre(Pair(200, 1), Pair(400, 1)));
}

TEST_F(HapticManagerTest, StartHapticTwiceLeavesOneEndlessPatternWithTheSecondCallsKindAndInterval) {
    begin();
    HapticManager::StartHaptic(Light, 0.1f);
    runFor(0.15);
    HapticManager::StartHaptic(Heavy, 0.25f);
    const auto second = manager.conditionalRepeatableRoutine();
    // The second call comes at 150 ms and pulses at once, then at 400 and 650 ms; the run ends at
    // 750 ms, before the next one at 900. The first pattern's pulse due at 200 ms must not appear.
    runFor(0.6);
    EXPECT_THAT(pulses, ElementsAre(Pair(0, 1), Pair(100, 1), Pair(150, 5), Pair(400, 5), Pair(650, 5)));

    HapticManager::StopHaptic();
    // The copied handle reports the stop, while the manager still returns the same handle:
    // stopping ends the routine but does not clear the stored value.
    EXPECT_FALSE(second.running());
    EXPECT_EQ(manager.conditionalRepeatableRoutine(), second) << "the handle is kept";
    HapticManager::StopHaptic();  // again: harmless
    runFor(1.0);
    EXPECT_EQ(pulses.size(), 5u);
}

TEST_F(HapticManagerTest, TheThreeKindsOfPatternRunSideBySide) {
    begin();
    manager.startHaptic(Selection, 0.3f);
    manager.repeat(Light, 2, 0.2f);
    manager.createCustom({Heavy}, {0.1f});
    runFor(0.65);
    // Pulses of the same frame stand in the order they reached the phone, so at 0 ms the selection
    // comes before the light one, as the calls did. Swapping the calls above would swap these two
    // entries.
    EXPECT_THAT(pulses, ElementsAre(Pair(0, 0), Pair(0, 1), Pair(100, 5), Pair(200, 1), Pair(300, 0), Pair(600, 0)));
}

TEST_F(HapticManagerTest, SwitchedOffEveryPulseIsSkippedWhilePatternsKeepTheirTiming) {
    begin();
    manager.setIsActive(false);
    HapticManager::Feedback(Heavy);
    manager.startHaptic(Light, 0.2f);
    runFor(0.3);
    EXPECT_THAT(pulses, IsEmpty());
    manager.setIsActive(true);
    runFor(0.3);
    // The pulses due at 0 and 200 ms were dropped while the manager was off. Switching on at 300
    // ms neither plays them late nor restarts the interval, so the next ones keep to the original
    // grid at 400 and 600 ms.
    EXPECT_THAT(pulses, ElementsAre(Pair(400, 1), Pair(600, 1)));
    EXPECT_TRUE(manager.isActive());
}

TEST_F(HapticManagerTest, PatternsEndWithTheManagersObject) {
    manager.startHaptic(Light, 0.1f);
    // The handle must be taken before the object is destroyed, since it can no longer be asked of
    // the manager afterwards.
    const auto endless = manager.conditionalRepeatableRoutine();
    engine::destroy(manager.gameObject());
    frames(1);
    EXPECT_FALSE(endless.running());
}

TEST_F(HapticManagerTest, WithoutAnInstanceTheStaticFormsDoNothingButStopHapticNeedsOne) {
    engine::destroy(manager.gameObject());
    frames(1);
    HapticManager::Feedback(Heavy);
    HapticManager::Repeat(Light, 3, 0.1f);
    HapticManager::CreateCustom({Light}, {0.1f});
    HapticManager::CreateCustom({Light}, {});  // not even the length check without a manager
    HapticManager::StartHaptic(Light, 0.1f);
    frames(30);
    EXPECT_THAT(AndroidDevice::current().vibrations(), IsEmpty());
    EXPECT_THROW(HapticManager::StopHaptic(), std::logic_error);
}

TEST_F(HapticManagerTest, SupportIsTheVibratorsAnswerAndTheIosBridgeIsInert) {
    EXPECT_TRUE(manager.isSupport());
    AndroidDevice::current().setHasVibrator(false);
    EXPECT_FALSE(manager.isSupport());
    EXPECT_FALSE(Tovik::HapticIOSInterface::hapticIsSupport());
    // The support queries above may have left calls on the record; clearing it makes the check
    // below speak for the bridge functions alone.
    AndroidDevice::current().clearCalls();
    Tovik::HapticIOSInterface::hapticFeedback(2);
    Tovik::HapticIOSInterface::hapticEnable();
    Tovik::HapticIOSInterface::hapticDisable();
    EXPECT_THAT(AndroidDevice::current().calls(), IsEmpty());
}

TEST_F(HapticManagerTest, FeedbackRecordsLiveByKindAndShrinkTowardsTheirCentre) {
    struct Case {
        HapticFeedbackType type;
        float lifeTime;
        engine::Color color;
    };
    const Case cases[] = {{Heavy, 0.45f, engine::Color::red()},
                          {HapticFeedbackType::FeedbackMedium, 0.35f, engine::Color::yellow()},
                          {Light, 0.25f, engine::Color::green()},
                          {Selection, 1.0f, engine::Color::white()},
                          {HapticFeedbackType::FeedbackError, 1.0f, engine::Color::white()}};
    for (const Case& c : cases) {
        HapticFeedbackData record(c.type);
        EXPECT_FLOAT_EQ(record.startTime, static_cast<float>(engine::Time::time()));
        EXPECT_FLOAT_EQ(record.lifeTime, c.lifeTime);
        EXPECT_EQ(record.color, c.color);
        EXPECT_FALSE(record.isComplete());
    }
    HapticFeedbackData selection(Selection);
    // A box is 100 wide when new and its left edge is the index times 100, so index 2 starts at
    // 200.
    auto box = selection.debug(2, nullptr);
    EXPECT_FLOAT_EQ(box.left, 200.0f);
    EXPECT_FLOAT_EQ(box.top, 0.0f);
    EXPECT_FLOAT_EQ(box.width, 100.0f);
    // Thirty frames are 0.5 s of a 1 s life, so the box is 50 wide. Centred in the cell of index
    // 1, its left edge is 100 + (100 - 50) / 2 = 125 and its top is 25.
    frames(30);  // half its life
    box = selection.debug(1, nullptr);
    EXPECT_NEAR(box.left, 125.0f, 1e-3f);
    EXPECT_NEAR(box.top, 25.0f, 1e-3f);
    EXPECT_NEAR(box.width, 50.0f, 1e-3f);
    EXPECT_NEAR(box.height, 50.0f, 1e-3f);
    EXPECT_EQ(box.tint, engine::Color::white());
    frames(30);
    EXPECT_FALSE(selection.isComplete()) << "complete only once more than its life has passed";
    frames(1);
    EXPECT_TRUE(selection.isComplete());
    // The record is now one frame past its life, and its width stops at 0 instead of turning
    // negative.
    EXPECT_FLOAT_EQ(selection.debug(0, nullptr).width, 0.0f);
}
