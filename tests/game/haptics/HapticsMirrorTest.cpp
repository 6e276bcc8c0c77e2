// The desktop's mirror of the phone's motor: the lines --haptics-debug shows and how long they stay, and
// what a game controller is asked to rumble for each vibration, at which moment.
#include "game/haptics/HapticsMirror.h"

#include "framework/haptics/AndroidVibrationEngine.h"
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidDevice.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using Tovik::AndroidVibrationEngine;
using Tovik::HapticFeedbackType;
using engine::android::Vibration;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pulse = HapticsMirror::RumblePulse;

namespace {

// Checks how HapticsMirror turns vibrations into rumble pulses for a controller and into text
// lines on the screen. The table test calls rumbleOf directly and needs no world. The fixture's
// tests send vibrations through AndroidVibrationEngine and run frames before they look at the
// mirror. RecordingRumble takes the controller's place and notes the time of each call, so a test
// can check when a rumble was asked for as well as how strong it was.
struct RecordingRumble final : engine::RumbleOutput {
    struct Call {
        // Unscaled seconds at the moment of the call, the same clock the timing test reads for its
        // start.
        double at;
        float low, high;
        std::uint32_t ms;
    };
    void rumble(float low, float high, std::uint32_t ms) override { calls.push_back({engine::Time::unscaledTime(), low, high, ms}); }
    std::vector<Call> calls;
};

class HapticsMirrorTest : public testing_support::WorldTest {
protected:
    // The base class is constructed first, so the world is there when the mirror is made. The one
    // frame lets the mirror start before a test sends its first vibration.
    HapticsMirrorTest() : mirror(engine::GameObject::create("Haptics Mirror").addComponent<HapticsMirror>()) { frames(1); }
    HapticsMirror& mirror;
};

}  // namespace

TEST(HapticsMirrorRumble, EachVibrationBecomesBurstsAtItsStrengths) {
    using Kind = Vibration::Kind;
    struct Case {
        const char* name;
        Vibration vibration;
        std::vector<Pulse> pulses;
    };
    // A pulse is start in ms, strength and length in ms. The success waveform starts its second
    // stretch at 25 + 125 = 150 ms, and its 25 ms are raised to the shortest rumble of 60, while
    // the 120 ms one-shot keeps its length. Amplitudes are divided by 255; a missing one or -1
    // counts as 30. Cancel alone has length 0, which stops the motors.
    const Case cases[] = {
        {"heavy click: the phone's fallback strength", {Kind::Predefined, {}, {}, -1, 5}, {{0, 250 / 255.0f, 60}}},
        {"click", {Kind::Predefined, {}, {}, -1, 0}, {{0, 15 / 255.0f, 60}}},
        {"one-shot, longer than the shortest rumble", {Kind::OneShot, {120}, {200}, -1, -1}, {{0, 200 / 255.0f, 120}}},
        {"one-shot at the default strength", {Kind::OneShot, {20}, {-1}, -1, -1}, {{0, 30 / 255.0f, 60}}},
        {"legacy duration", {Kind::LegacyDuration, {20}, {}, -1, -1}, {{0, 30 / 255.0f, 60}}},
        {"success waveform: the on-stretches where they fall",
         {Kind::Waveform, {25, 125, 25}, {50, 0, 50}, -1, -1},
         {{0, 50 / 255.0f, 60}, {150, 50 / 255.0f, 60}}},
        {"legacy pattern: off, on, off, on", {Kind::LegacyPattern, {125, 25, 0, 25}, {}, -1, -1},
         {{125, 30 / 255.0f, 60}, {150, 30 / 255.0f, 60}}},
        {"cancel stops the motors", {Kind::Cancel, {}, {}, -1, -1}, {{0, 0.0f, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(HapticsMirror::rumbleOf(c.vibration), c.pulses) << c.name;
}

TEST_F(HapticsMirrorTest, OnScreenEachVibrationIsALineThatGoesAfterAWhile) {
    mirror.setShowOnScreen(true);
    AndroidVibrationEngine::feedback(HapticFeedbackType::FeedbackMedium);
    frames(1);
    AndroidVibrationEngine::createOneShot(40, 200);
    frames(1);
    EXPECT_THAT(mirror.lines(), ElementsAre("vibrate: predefined EFFECT_TICK (2)", "vibrate: one-shot 40 ms at amplitude 200"));
    // The text exists only after the overlay has been made, and the lines below dereference it, so
    // a null has to end the test.
    ASSERT_NE(mirror.text(), nullptr);
    EXPECT_TRUE(mirror.text()->gameObject().activeInHierarchy());
    EXPECT_EQ(mirror.text()->text(), "vibrate: predefined EFFECT_TICK (2)\nvibrate: one-shot 40 ms at amplitude 200");

    // The first line is one frame older than the second, about 17 ms, well inside the 0.1 second
    // margin. Both are therefore still there now, and both are gone 0.2 seconds later.
    seconds(HapticsMirror::LINE_SECONDS - 0.1);
    EXPECT_EQ(mirror.lines().size(), 2u);
    seconds(0.2);
    EXPECT_THAT(mirror.lines(), IsEmpty());
    EXPECT_FALSE(mirror.text()->gameObject().activeInHierarchy()) << "nothing drawn once the lines are gone";
}

TEST_F(HapticsMirrorTest, OnScreenKeepsOnlyTheNewestLines) {
    mirror.setShowOnScreen(true);
    // All eight arrive before a single frame runs. Their lengths of 10 to 80 ms tell them apart:
    // with 30 as the oldest line left and 80 as the newest, six remain.
    for (int i = 1; i <= 8; ++i) AndroidVibrationEngine::createOneShot(10 * i, 100);
    frames(1);
    ASSERT_EQ(mirror.lines().size(), HapticsMirror::MOST_LINES);
    EXPECT_EQ(mirror.lines().front(), "vibrate: one-shot 30 ms at amplitude 100");
    EXPECT_EQ(mirror.lines().back(), "vibrate: one-shot 80 ms at amplitude 100");
}

TEST_F(HapticsMirrorTest, WithoutTheOptionNothingIsShownAndTheControllerStillRumblesOnTime) {
    auto rumble = std::make_shared<RecordingRumble>();
    mirror.setRumble(rumble);
    // Taken before the vibration is sent, so the next frame lies exactly one step of 1/60 second
    // after it.
    const double start = engine::Time::unscaledTime();
    AndroidVibrationEngine::feedback(HapticFeedbackType::FeedbackSuccess);
    frames(1);
    seconds(0.3);
    EXPECT_THAT(mirror.lines(), IsEmpty());
    EXPECT_EQ(mirror.text(), nullptr) << "no overlay is made without the option";
    ASSERT_EQ(rumble->calls.size(), 2u);
    EXPECT_NEAR(rumble->calls[0].at - start, 1.0 / 60.0, 1e-6) << "the frame the vibration arrived";
    // Rumbles go out as frames run, so the second may be off by up to one frame.
    EXPECT_NEAR(rumble->calls[1].at - rumble->calls[0].at, 0.15, 1.0 / 60.0) << "the second stretch 150 ms later";
    EXPECT_FLOAT_EQ(rumble->calls[1].low, 50 / 255.0f);
    EXPECT_FLOAT_EQ(rumble->calls[1].high, 50 / 255.0f);
    // The waveform's stretch lasts 25 ms and is raised to the shortest rumble.
    EXPECT_EQ(rumble->calls[1].ms, 60u);
}
