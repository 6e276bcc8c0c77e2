// The vibration engine on modelled phones of each API level: the exact bridge calls each feedback kind
// makes (class, method, argument types and values) and the information lines of each fallback.
#include "framework/haptics/AndroidVibrationEngine.h"
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidDevice.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

using Tovik::AndroidVibrationEngine;
using Tovik::HapticFeedbackType;
using engine::android::AndroidDevice;
using engine::android::JavaCall;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

namespace {

// Fetched again at each use instead of being kept, because the tests build a new World per case
// and expect the call record to start empty with it.
AndroidDevice& device() { return AndroidDevice::current(); }

// "android.os.Vibrator.vibrate(20L) (J)": the recorded text and the argument types it was called with.
std::string described(const JavaCall& call) {
    std::string types = " (";
    for (const auto& arg : call.args) types += arg.signature();
    return call.text() + types + ")";
}

Strings describedCalls() {
    Strings out;
    for (const JavaCall& call : device().calls()) out.push_back(described(call));
    return out;
}

// A phone of `level`, the engine's start-up done and cleared from the record.
struct Phone {
    // The level is set before the first use of the engine, because start-up reads it once and
    // keeps it. Asking for the level triggers that start-up, and clearing the calls and the log
    // afterwards leaves just what the test itself causes. Both members are already built when this
    // body runs.
    explicit Phone(int level) {
        device().setApiLevel(level);
        EXPECT_EQ(AndroidVibrationEngine::androidAPILevel(), level);
        device().clearCalls();
        log.clear();
    }
    // Ends with the Phone, so a Phone created inside a loop gives the next level a fresh start-up.
    engine::World world;
    engine::LogCapture log;
};

// Builds the line the engine logs when a call needs a newer level, where api is the level needed
// and level the phone's own. For example, missing("createOneShot", 26, 25) ends in "API 26 Not
// Supported! Current API Level: 25".
std::string missing(const char* method, int api, int level) {
    return std::string("[AndroidVibrationEngine::") + method + "] API " + std::to_string(api) +
           " Not Supported! Current API Level: " + std::to_string(level);
}

const std::string VIBRATOR = "android.os.Vibrator.";
const std::string EFFECT = "android.os.VibrationEffect.";

}  // namespace

TEST(AndroidVibrationEngine, StartUpFindsTheVibratorTheLevelAndFromApi26TheEffectClass) {
    // These levels lie on either side of the effect class lookup. Android has VibrationEffect from
    // 26 on, so a lookup at 25 would ask for a class that is not there.
    for (int level : {25, 26}) {
        engine::World world;
        device().setApiLevel(level);
        // This first use starts the engine. The order of the list below matters: the activity has
        // to be known before it can be asked for its vibrator service.
        EXPECT_TRUE(AndroidVibrationEngine::vibratorAvailable());
        AndroidVibrationEngine::checkAPICondition(1);  // a second use finds nothing again
        Strings expected{"find com.borderline.engine.BorderlinePlayer", "com.borderline.engine.BorderlinePlayer.currentActivity",
                         "android.app.Activity.getSystemService(\"vibrator\")", "find android.os.Build$VERSION",
                         "android.os.Build$VERSION.SDK_INT"};
        if (level >= 26) expected.push_back("find android.os.VibrationEffect");
        EXPECT_THAT(device().callTexts(), ElementsAreArray(expected)) << "API " << level;
    }
}

// Light, medium, heavy and selection are predefined effects from API 29, one-shots at the effect's
// fallback strength from 26, and legacy 20 ms vibrations below.
TEST(AndroidVibrationEngine, PredefinedKindsOnEachSideOfApi29And26) {
    // Links a feedback kind to the id passed to createPredefined, the strength used where that
    // call does not exist, and the text of the resulting effect.
    struct Kind {
        HapticFeedbackType type;
        int effectId;
        int amplitude;
        const char* prebaked;
    };
    const Kind kinds[] = {
        {HapticFeedbackType::FeedbackLight, 1, 50, "Prebaked{mEffectId=1, mFallback=true}"},
        {HapticFeedbackType::FeedbackMedium, 2, 150, "Prebaked{mEffectId=2, mFallback=true}"},
        {HapticFeedbackType::FeedbackHeavy, 5, 250, "Prebaked{mEffectId=5, mFallback=true}"},
        {HapticFeedbackType::FeedbackSelection, 0, 15, "Prebaked{mEffectId=0, mFallback=true}"},
    };
    for (const Kind& kind : kinds) {
        // Takes both sides of each boundary, 29 against 28 and 26 against 25, plus one level
        // further out at each end.
        for (int level : {30, 29, 28, 26, 25, 19}) {
            Phone phone(level);
            AndroidVibrationEngine::feedback(kind.type);
            const std::string id = std::to_string(kind.effectId), amp = std::to_string(kind.amplitude);
            Strings calls, lines;
            if (level >= 29) {
                calls = {EFFECT + "createPredefined(" + id + ") (I)",
                         VIBRATOR + "vibrate(" + kind.prebaked + ") (Landroid/os/VibrationEffect;)"};
            } else if (level >= 26) {
                // The one-shot stands in for the predefined effect with a fixed 20 ms and the
                // kind's own strength, so the kinds still feel different here.
                calls = {EFFECT + "createOneShot(20L, " + amp + ") (JI)",
                         VIBRATOR + "vibrate(OneShot{mDuration=20, mAmplitude=" + amp + "}) (Landroid/os/VibrationEffect;)"};
                lines = {missing("createPredefined", 29, level)};
            } else {
                // The legacy call has no strength argument, so the four kinds can no longer be
                // told apart on these phones.
                calls = {VIBRATOR + "vibrate(20L) (J)"};
                // The fallback goes down one step at a time and each step logs its own missing
                // level, so below 26 there are two lines, in this order.
                lines = {missing("createPredefined", 29, level), missing("createOneShot", 26, level)};
            }
            EXPECT_THAT(describedCalls(), ElementsAreArray(calls)) << id << " on API " << level;
            EXPECT_THAT(phone.log.texts(), ElementsAreArray(lines)) << id << " on API " << level;
            for (const auto& line : phone.log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info);
        }
    }
}

// Success, warning and error are waveforms from API 26, legacy patterns once from 21, one 20 ms
// vibration below.
TEST(AndroidVibrationEngine, WaveformKindsOnEachSideOfApi26And21) {
    // The pattern is the legacy form of the waveform: off and on times in turn, starting with off.
    // For success, 25 on and 125 off become the pair 125, 25, and the last 25 on has no off time
    // and becomes 0, 25.
    struct Kind {
        HapticFeedbackType type;
        const char* timings;
        const char* amplitudes;
        const char* pattern;
    };
    const Kind kinds[] = {
        {HapticFeedbackType::FeedbackSuccess, "25, 125, 25", "50, 0, 50", "125, 25, 0, 25"},
        {HapticFeedbackType::FeedbackWarning, "25, 200, 25", "50, 0, 150", "200, 25, 0, 25"},
        {HapticFeedbackType::FeedbackError, "25, 75, 25, 75, 25, 75, 25", "50, 0, 50, 0, 50, 0, 250", "75, 25, 75, 25, 75, 25, 0, 25"},
    };
    for (const Kind& kind : kinds) {
        for (int level : {30, 26, 25, 21, 20, 19}) {
            Phone phone(level);
            AndroidVibrationEngine::feedback(kind.type);
            const std::string t = kind.timings, a = kind.amplitudes;
            Strings calls, lines;
            if (level >= 26) {
                // The -1 is the repeat argument and means the waveform plays once.
                calls = {EFFECT + "createWaveform(long[]{" + t + "}, int[]{" + a + "}, -1) ([J[II)",
                         VIBRATOR + "vibrate(Waveform{mTimings=[" + t + "], mAmplitudes=[" + a +
                             "], mRepeat=-1}) (Landroid/os/VibrationEffect;)"};
            } else if (level >= 21) {
                calls = {VIBRATOR + "vibrate(long[]{" + kind.pattern + "}, -1) ([JI)"};
                lines = {missing("createWaveform", 26, level)};
            } else {
                calls = {VIBRATOR + "vibrate(20L) (J)"};
                // Below 21 there is a single line and it names 21, not 26. This differs from the
                // predefined kinds, which log a line for each step down.
                lines = {missing("createWaveform", 21, level)};
            }
            EXPECT_THAT(describedCalls(), ElementsAreArray(calls)) << t << " on API " << level;
            EXPECT_THAT(phone.log.texts(), ElementsAreArray(lines)) << t << " on API " << level;
        }
    }
}

TEST(AndroidVibrationEngine, SoftRigidAndUnknownKindsDoNothingAndLogNothing) {
    for (int level : {19, 25, 30}) {
        // The numbers are cast to the enum, so 9 and -1 stand for values a caller could pass
        // without a matching kind. The levels cover the legacy and the effect branches, and
        // neither may be entered.
        for (int type : {3, 4, 9, -1}) {
            Phone phone(level);
            AndroidVibrationEngine::feedback(static_cast<HapticFeedbackType>(type));
            EXPECT_THAT(device().calls(), IsEmpty()) << type << " on API " << level;
            EXPECT_THAT(phone.log.lines(), IsEmpty()) << type << " on API " << level;
        }
    }
}

TEST(AndroidVibrationEngine, OnOffWaveformWithoutAmplitudesOnEachSide) {
    // The times alternate between off and on and start with off. The leading 0 therefore means
    // that the vibration begins at once.
    const std::vector<std::int64_t> timings{0, 30, 40, 30};
    for (int level : {26, 25, 21, 20}) {
        Phone phone(level);
        AndroidVibrationEngine::createWaveform(timings, 2);
        Strings calls, lines;
        if (level >= 26) {
            // The call without amplitudes has its own signature, ([JI). In the resulting effect
            // the off times get 0 and the on times get -1, which in Android means the device's
            // default strength.
            calls = {EFFECT + "createWaveform(long[]{0, 30, 40, 30}, 2) ([JI)",
                     VIBRATOR + "vibrate(Waveform{mTimings=[0, 30, 40, 30], mAmplitudes=[0, -1, 0, -1], mRepeat=2}) "
                                "(Landroid/os/VibrationEffect;)"};
        } else if (level >= 21) {
            // The legacy pattern always plays once, whatever repeat the caller gave.
            calls = {VIBRATOR + "vibrate(long[]{0, 30, 40, 30}, -1) ([JI)"};
            lines = {missing("createWaveform", 26, level)};
        } else {
            // The timings are not used at this level: they add up to 100 ms, but the fallback is
            // the fixed 20 ms vibration.
            calls = {VIBRATOR + "vibrate(20L) (J)"};
            lines = {missing("createWaveform", 21, level)};
        }
        EXPECT_THAT(describedCalls(), ElementsAreArray(calls)) << "API " << level;
        EXPECT_THAT(phone.log.texts(), ElementsAreArray(lines)) << "API " << level;
    }
}

TEST(AndroidVibrationEngine, OneShotKeepsItsStrengthOnlyFromApi26) {
    {
        Phone phone(26);
        AndroidVibrationEngine::createOneShot(75, 200);
        EXPECT_THAT(describedCalls(), ElementsAre(EFFECT + "createOneShot(75L, 200) (JI)",
                                                  VIBRATOR + "vibrate(OneShot{mDuration=75, mAmplitude=200}) (Landroid/os/VibrationEffect;)"));
        EXPECT_THAT(phone.log.lines(), IsEmpty());
    }
    {
        Phone phone(25);
        AndroidVibrationEngine::createOneShot(75, 200);
        // The caller's 75 ms survive the fallback and the strength of 200 is dropped. The fixed 20
        // ms of the feedback kinds plays no part here.
        EXPECT_THAT(describedCalls(), ElementsAre(VIBRATOR + "vibrate(75L) (J)"));
        EXPECT_THAT(phone.log.texts(), ElementsAre(missing("createOneShot", 26, 25)));
    }
}

// Below 11 the answer is false without a call, even on a phone that has a vibrator, since Android
// added hasVibrator in that level. From 11 on the service is asked, and its answer is passed on.
TEST(AndroidVibrationEngine, HasVibratorAsksTheServiceFromApi11Only) {
    struct Case {
        int level;
        bool phoneHasOne;
        bool expected;
        Strings calls;
    };
    const Case cases[] = {
        {10, true, false, {}},
        {11, true, true, {"android.os.Vibrator.hasVibrator()"}},
        {11, false, false, {"android.os.Vibrator.hasVibrator()"}},
        {30, true, true, {"android.os.Vibrator.hasVibrator()"}},
    };
    for (const Case& c : cases) {
        Phone phone(c.level);
        // Set after start-up on purpose: start-up does not ask whether there is a vibrator, so the
        // value still counts when the test asks.
        device().setHasVibrator(c.phoneHasOne);
        EXPECT_EQ(AndroidVibrationEngine::hasVibrator(), c.expected) << "API " << c.level;
        EXPECT_THAT(device().callTexts(), ElementsAreArray(c.calls)) << "API " << c.level;
    }
}

TEST(AndroidVibrationEngine, AmplitudeMapperGivesEachEffectsFallbackStrength) {
    engine::World world;
    using ID = AndroidVibrationEngine::VibrationEffectID;
    // Ids 0, 1, 2 and 5 have their own strengths, the ones the one-shot fallback uses for the
    // feedback kinds. The other ids listed, negative and large ones among them, get 30.
    const std::pair<int, int> table[] = {{0, 15}, {1, 50}, {2, 150}, {3, 30}, {4, 30}, {5, 250}, {-1, 30}, {6, 30}, {21, 30}};
    for (auto [id, amplitude] : table) EXPECT_EQ(AndroidVibrationEngine::amplitudeMapper(static_cast<ID>(id)), amplitude) << id;
}

// A pair in the result is an off time followed by an on time. With 10 on and then 5 and 5 off, the
// first 5 completes the pair 5, 10 and the second has no on time to go with, so it is dropped. An
// on run at the end with no off time gets a 0 in front, as in 0, 30.
TEST(AndroidVibrationEngine, RemapTurnsWaveformsIntoOffOnPatterns) {
    struct Case {
        std::vector<std::int64_t> timings;
        std::vector<std::int32_t> amplitudes;
        std::vector<std::int64_t> pattern;
    };
    const Case cases[] = {
        {{10, 20}, {0, 80}, {10, 20}},
        {{10, 5, 5}, {80, 0, 0}, {5, 10}},  // the trailing off run after a pair is dropped
        {{25, 125, 25}, {50, 0, 50}, {125, 25, 0, 25}},
        {{25, 200, 25}, {50, 0, 150}, {200, 25, 0, 25}},
        {{25, 75, 25, 75, 25, 75, 25}, {50, 0, 50, 0, 50, 0, 250}, {75, 25, 75, 25, 75, 25, 0, 25}},
        {{10, 20, 30}, {0, 0, 0}, {}},        // all off: nothing to play
        {{10, 20}, {90, 90}, {0, 30}},        // one on run, summed
        {{10, 20, 5}, {0, 0, 60}, {30, 5}},   // a leading off run, summed, before its on run
        {{10, 20}, {-1, 40}, {10, 20}},       // a negative amplitude counts as off
        {{}, {}, {}},
    };
    engine::World world;
    for (const Case& c : cases)
        EXPECT_EQ(AndroidVibrationEngine::remapWaveFormToPattern(c.timings, c.amplitudes), c.pattern)
            << ::testing::PrintToString(c.timings) << " " << ::testing::PrintToString(c.amplitudes);
    // Timings and amplitudes belong together by index, so lists of different length are refused
    // with an exception instead of being cut to the shorter one.
    EXPECT_THROW(AndroidVibrationEngine::remapWaveFormToPattern({10}, {0, 50}), std::invalid_argument);
}

// The exact list of two calls is the point of the test: after Dispose, feedback, vibrate and a
// second Dispose must not reach the released Java object. The engine then reports that it has no
// vibrator, also without a call.
TEST(AndroidVibrationEngine, CancelAndDisposeReachTheVibratorAndLaterCallsAreNoOps) {
    Phone phone(30);
    EXPECT_TRUE(AndroidVibrationEngine::isAndroid());
    AndroidVibrationEngine::Cancel();
    AndroidVibrationEngine::Dispose();
    AndroidVibrationEngine::feedback(HapticFeedbackType::FeedbackHeavy);
    AndroidVibrationEngine::vibrate(std::int64_t{20});
    AndroidVibrationEngine::Dispose();
    EXPECT_THAT(device().callTexts(), ElementsAre("android.os.Vibrator.cancel()", "release android.os.Vibrator"));
    EXPECT_FALSE(AndroidVibrationEngine::vibratorAvailable());
    EXPECT_FALSE(AndroidVibrationEngine::hasVibrator());
}

// A phone without a current activity, or whose activity has no vibrator service: one warning at start,
// then every vibration is a no-op that calls nothing and logs nothing.
TEST(AndroidVibrationEngine, MissingActivityOrVibratorServiceWarnsOnceAndVibratesNever) {
    struct Case {
        bool activity;
        bool service;
        std::string warning;
        // Without an activity there is nothing to ask for the service, so the getSystemService
        // call is missing from that row. The API level is still read in both.
        Strings startCalls;
    };
    const Case cases[] = {
        {false, true,
         "[AndroidVibrationEngine::AndroidVibrationEngine] There is no current activity, so the vibrator cannot be reached: "
         "haptic feedback is off for this run.",
         {"find com.borderline.engine.BorderlinePlayer", "com.borderline.engine.BorderlinePlayer.currentActivity",
          "find android.os.Build$VERSION", "android.os.Build$VERSION.SDK_INT"}},
        {true, false,
         "[AndroidVibrationEngine::AndroidVibrationEngine] The activity has no \"vibrator\" system service: haptic feedback is off "
         "for this run.",
         {"find com.borderline.engine.BorderlinePlayer", "com.borderline.engine.BorderlinePlayer.currentActivity",
          "android.app.Activity.getSystemService(\"vibrator\")", "find android.os.Build$VERSION",
          "android.os.Build$VERSION.SDK_INT"}},
    };
    for (const Case& c : cases) {
        for (int level : {24, 30}) {
            engine::World world;
            engine::LogCapture log;
            // The device has to be set up before the first feedback call, because that call starts
            // the engine and fixes what it found.
            device().setApiLevel(level);
            device().setHasActivity(c.activity);
            device().setHasVibratorService(c.service);
            // Runs through the values 0 to 8 so that predefined kinds, waveforms and kinds without
            // an effect all meet the missing vibrator.
            for (int type = 0; type <= 8; ++type) AndroidVibrationEngine::feedback(static_cast<HapticFeedbackType>(type));
            AndroidVibrationEngine::createOneShot(20, 50);
            AndroidVibrationEngine::createWaveform({10, 20}, -1);
            AndroidVibrationEngine::vibrate(std::int64_t{20});
            AndroidVibrationEngine::Cancel();
            EXPECT_FALSE(AndroidVibrationEngine::hasVibrator());

            Strings start = c.startCalls;
            // The effect class is looked up by level alone, so it appears at 30 even though there
            // is no vibrator to use it with.
            if (level >= 26) start.push_back("find android.os.VibrationEffect");
            EXPECT_THAT(device().callTexts(), ElementsAreArray(start)) << c.warning << " API " << level;
            // At level 24 no "Not Supported" line may appear either, so the missing vibrator has
            // to be noticed before the fallbacks log anything.
            EXPECT_THAT(log.texts(), ElementsAre(c.warning)) << "API " << level;
            EXPECT_EQ(log.lines().at(0).level, engine::LogLevel::Warning);
            EXPECT_THAT(device().vibrations(), IsEmpty());
        }
    }
}
