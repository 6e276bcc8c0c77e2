// The Java bridge and the modelled phone: the calls the vibration engine and the localisation make,
// answered as a phone of the configured API level would, refused where that phone would refuse them.
#include "engine/platform/AndroidDevice.h"
#include "engine/platform/AndroidJava.h"

#include "engine/core/World.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using engine::android::AndroidDevice;
using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaException;
using engine::android::AndroidJavaObject;
using engine::android::JavaValue;
using engine::android::PLAYER_CLASS;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Longs = std::vector<std::int64_t>;
using Ints = std::vector<std::int32_t>;

namespace {

// Drives the Java bridge against the modelled phone and compares what comes back: a value or Java
// exception, the text of the call record, and the vibrations the motor accepted. A test usually
// takes a vibrator from the fixture, calls it through object and class references, then reads the
// device. The phone is shared through AndroidDevice::current(), so API level, locale or missing
// services are set on it before the calls that depend on them. Lookups are recorded like other
// calls, so a test that compares the whole record either clears them first or lists them.
class AndroidJavaTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so a changed API level or locale does not
    // carry over to the next one.
    engine::World world;  // the phone belongs to the run

    static AndroidDevice& device() { return AndroidDevice::current(); }

    // The vibrator as the vibration engine finds it, with the lookup calls cleared from the record.
    static AndroidJavaObject vibrator() {
        AndroidJavaClass player(PLAYER_CLASS);
        auto activity = player.getStatic<AndroidJavaObject>("currentActivity");
        auto service = activity.call<AndroidJavaObject>("getSystemService", "vibrator");
        // This drops whatever was recorded so far, including a test's own earlier calls, so fetch
        // vibrators before the calls to be checked. The player and activity references go out of
        // scope afterwards without leaving an entry; a release is recorded for dispose().
        device().clearCalls();
        return service;
    }

    // The Java exception a call throws, or "" when it goes through.
    static std::string thrown(const std::function<void()>& call) {
        // Only the bridge's exception is turned into text. Another type passes through and fails
        // the test, so it cannot be mistaken for a result.
        try {
            call();
        } catch (const AndroidJavaException& e) {
            return e.javaClass();
        }
        return "";
    }
    // Like thrown(), but gives the whole what() text, which starts with the bridge method in
    // brackets, for tests that check the wording too. A call that goes through gives a text no
    // expectation matches, so an absent refusal fails the comparison.
    static std::string message(const std::function<void()>& call) {
        try {
            call();
        } catch (const AndroidJavaException& e) {
            return e.what();
        }
        return "(no exception)";
    }
};

}  // namespace

TEST_F(AndroidJavaTest, VibrationEngineStartUpAndAPredefinedEffectAreRecordedCallByCall) {
    AndroidJavaClass player(PLAYER_CLASS);
    auto activity = player.getStatic<AndroidJavaObject>("currentActivity");
    auto service = activity.call<AndroidJavaObject>("getSystemService", "vibrator");
    // The template argument is the Java type asked for. SDK_INT is a Java int, so int finds it,
    // while std::int64_t would be refused as a missing field.
    int level = AndroidJavaClass("android.os.Build$VERSION").getStatic<int>("SDK_INT");
    AndroidJavaClass effects("android.os.VibrationEffect");
    auto effect = effects.callStatic<AndroidJavaObject>("createPredefined", 5);
    service.call("vibrate", effect);
    bool has = service.call<bool>("hasVibrator");
    service.call("cancel");
    service.dispose();

    // 30 is the level of a phone that no test has configured.
    EXPECT_EQ(level, 30);
    EXPECT_TRUE(has);
    // The name is read after dispose(): a released reference still knows its class, though it can
    // no longer make calls.
    EXPECT_EQ(service.className(), "android.os.Vibrator");
    EXPECT_THAT(device().callTexts(),
                ElementsAre("find com.borderline.engine.BorderlinePlayer", "com.borderline.engine.BorderlinePlayer.currentActivity",
                            "android.app.Activity.getSystemService(\"vibrator\")", "find android.os.Build$VERSION",
                            "android.os.Build$VERSION.SDK_INT", "find android.os.VibrationEffect",
                            "android.os.VibrationEffect.createPredefined(5)",
                            "android.os.Vibrator.vibrate(Prebaked{mEffectId=5, mFallback=true})", "android.os.Vibrator.hasVibrator()",
                            "android.os.Vibrator.cancel()", "release android.os.Vibrator"));
    // The recorded arguments are the values themselves, not only their text.
    const auto& vibrate = device().calls()[7];
    // Index 7 is the vibrate call, counted from 0: before it come three finds, two field reads and
    // the calls getSystemService and createPredefined.
    EXPECT_EQ(vibrate.args.at(0).signature(), "Landroid/os/VibrationEffect;");
}

TEST_F(AndroidJavaTest, ServicesAreOneObjectAndUnknownServicesAreNull) {
    AndroidJavaClass player(PLAYER_CLASS);
    auto first = player.getStatic<AndroidJavaObject>("currentActivity");
    auto second = player.getStatic<AndroidJavaObject>("currentActivity");
    // Two reads give two separate references; sameObject() compares the Java objects behind them,
    // not the references.
    EXPECT_TRUE(first.sameObject(second));
    auto vibratorA = first.call<AndroidJavaObject>("getSystemService", "vibrator");
    auto vibratorB = second.call<AndroidJavaObject>("getSystemService", "vibrator");
    EXPECT_TRUE(vibratorA.sameObject(vibratorB));
    EXPECT_FALSE(vibratorA.sameObject(first));
    // An unknown name raises no exception, so a caller has to test the result with isNull() before
    // using it.
    EXPECT_TRUE(first.call<AndroidJavaObject>("getSystemService", "camera").isNull());
    EXPECT_TRUE(first.call<AndroidJavaObject>("getSystemService", JavaValue()).isNull());  // null fits a String
    // Releasing one reference leaves the others usable, as with JNI global references.
    vibratorA.dispose();
    // vibratorB came from its own getSystemService call. A C++ copy of vibratorA would have been
    // released along with it.
    EXPECT_TRUE(vibratorB.call<bool>("hasVibrator"));
}

TEST_F(AndroidJavaTest, EachMemberExistsFromItsApiLevelOn) {
    const std::string noClass = "java.lang.ClassNotFoundException", noMethod = "java.lang.NoSuchMethodError",
                      noField = "java.lang.NoSuchFieldError";
    struct Member {
        const char* name;
        // Ascending (API level, refusal below it): the class first, then the member.
        std::vector<std::pair<int, std::string>> gates;
        // Runs again for each level and does its own class lookup, because the lookup may be the
        // step that is refused.
        std::function<void()> use;
    };
    // A function rather than one shared reference: below API 26 the lookup itself throws, and that
    // has to happen inside thrown().
    auto effects = [] { return AndroidJavaClass("android.os.VibrationEffect"); };
    const std::vector<Member> members{
        {"Build$VERSION.SDK_INT", {{4, noField}}, [] { AndroidJavaClass("android.os.Build$VERSION").getStatic<int>("SDK_INT"); }},
        {"Vibrator.vibrate(long)", {}, [] { vibrator().call("vibrate", std::int64_t{20}); }},
        {"Vibrator.vibrate(long[], int)", {}, [] { vibrator().call("vibrate", Longs{0, 20}, -1); }},
        {"Vibrator.cancel()", {}, [] { vibrator().call("cancel"); }},
        {"Vibrator.hasVibrator()", {{11, noMethod}}, [] { vibrator().call<bool>("hasVibrator"); }},
        {"class VibrationEffect", {{26, noClass}}, [&] { effects(); }},
        {"VibrationEffect.DEFAULT_AMPLITUDE", {{26, noClass}}, [&] { effects().getStatic<int>("DEFAULT_AMPLITUDE"); }},
        {"VibrationEffect.createOneShot", {{26, noClass}},
         [&] { effects().callStatic<AndroidJavaObject>("createOneShot", std::int64_t{20}, 50); }},
        {"VibrationEffect.createWaveform(long[], int)", {{26, noClass}},
         [&] { effects().callStatic<AndroidJavaObject>("createWaveform", Longs{0, 25}, -1); }},
        {"VibrationEffect.createWaveform(long[], int[], int)", {{26, noClass}},
         [&] { effects().callStatic<AndroidJavaObject>("createWaveform", Longs{25}, Ints{50}, -1); }},
        {"VibrationEffect.createPredefined", {{26, noClass}, {29, noMethod}},
         [&] { effects().callStatic<AndroidJavaObject>("createPredefined", 0); }},
        {"VibrationEffect.EFFECT_TICK", {{26, noClass}, {29, noField}}, [&] { effects().getStatic<int>("EFFECT_TICK"); }},
        {"Locale.getDefault", {}, [] { AndroidJavaClass("java.util.Locale").callStatic<AndroidJavaObject>("getDefault"); }},
    };
    // The levels stand on both sides of each gate in the table: 3 and 4, 10 and 11, 25 and 26, 28
    // and 29. A new gate needs its own pair here.
    for (int level : {3, 4, 10, 11, 19, 21, 25, 26, 28, 29, 30}) {
        device().setApiLevel(level);
        for (const Member& m : members) {
            std::string expected;
            // The first gate the level misses decides, as the class is looked up before its
            // member. For createPredefined, level 25 misses 26 and gives noClass, level 28 passes
            // 26 but misses 29 and gives noMethod, and level 29 passes both, leaving the
            // expectation empty.
            for (const auto& [since, refusal] : m.gates)
                if (level < since) {
                    expected = refusal;
                    // Without the break a later gate would overwrite the first: at level 25
                    // createPredefined would expect noMethod although the class is already
                    // missing.
                    break;
                }
            // Thirteen members at eleven levels make 143 comparisons on this one line, so the
            // message has to name the pair that failed.
            EXPECT_EQ(thrown(m.use), expected) << m.name << " at API " << level;
        }
    }
}

TEST_F(AndroidJavaTest, VibrateWithAnEffectNeedsApi26EvenWhenTheEffectIsNull) {
    // 25 is the last level without VibrationEffect.
    device().setApiLevel(25);
    auto v = vibrator();
    // A null reference carries no class, yet it is matched to the VibrationEffect form, the one
    // vibrate method whose single parameter is an object. The level is checked before the null, so
    // the refusal is a missing method and not a null pointer.
    EXPECT_EQ(message([&] { v.call("vibrate", AndroidJavaObject()); }),
              "[AndroidJavaObject::call] java.lang.NoSuchMethodError: no method vibrate(Landroid/os/VibrationEffect;)V in "
              "android.os.Vibrator at API level 25; it came with API level 26");
    // A refused call stays in the record, with the exception class after the arrow.
    EXPECT_THAT(device().callTexts(), ElementsAre("android.os.Vibrator.vibrate(null) -> java.lang.NoSuchMethodError"));
}

TEST_F(AndroidJavaTest, TheArgumentAndResultTypesPickTheMethodAsInJni) {
    auto v = vibrator();
    // A plain 20 is a C++ int and crosses as a Java int. It is not widened to long, so callers
    // must pass std::int64_t to reach vibrate(J)V.
    EXPECT_EQ(message([&] { v.call("vibrate", 20); }),
              "[AndroidJavaObject::call] java.lang.NoSuchMethodError: no method vibrate(I)V in android.os.Vibrator; it has "
              "vibrate(J)V, vibrate([JI)V, vibrate(Landroid/os/VibrationEffect;)V (API 26)");
    // The argument fits vibrate(long), but the result type belongs to the signature too: asking
    // for bool looks for a method returning Z, and this one returns V.
    EXPECT_EQ(thrown([&] { v.call<bool>("vibrate", std::int64_t{20}); }), "java.lang.NoSuchMethodError");
    EXPECT_EQ(thrown([&] { v.call<int>("hasVibrator"); }), "java.lang.NoSuchMethodError");
    EXPECT_EQ(thrown([&] { v.call("vibrate", Ints{0, 20}, -1); }), "java.lang.NoSuchMethodError");  // int[] is not long[]
    EXPECT_EQ(thrown([&] { v.call("rumble"); }), "java.lang.NoSuchMethodError");
    // The class is found and the field read is then refused, which is why the record below holds
    // two entries for this line.
    EXPECT_EQ(thrown([] { AndroidJavaClass("android.os.Build$VERSION").getStatic<std::int64_t>("SDK_INT"); }),
              "java.lang.NoSuchFieldError");
    EXPECT_EQ(thrown([] { AndroidJavaClass("android.os.Build$VERSION").getStatic<int>("SDK"); }), "java.lang.NoSuchFieldError");
    EXPECT_EQ(message([] { AndroidJavaClass("android.os.Vibrator2"); }),
              "[AndroidJavaClass::AndroidJavaClass] java.lang.ClassNotFoundException: Didn't find class \"android.os.Vibrator2\"");
    // A JavaValue result accepts whatever the method returns.
    EXPECT_TRUE(v.invoke("hasVibrator", {}).asBool());
    // The texts keep the argument types apart: the first refusal shows 20 for an int, the second
    // 20L for a long.
    EXPECT_THAT(device().callTexts(),
                ElementsAre("android.os.Vibrator.vibrate(20) -> java.lang.NoSuchMethodError",
                            "android.os.Vibrator.vibrate(20L) -> java.lang.NoSuchMethodError",
                            "android.os.Vibrator.hasVibrator() -> java.lang.NoSuchMethodError",
                            "android.os.Vibrator.vibrate(int[]{0, 20}, -1) -> java.lang.NoSuchMethodError",
                            "android.os.Vibrator.rumble() -> java.lang.NoSuchMethodError", "find android.os.Build$VERSION",
                            "android.os.Build$VERSION.SDK_INT -> java.lang.NoSuchFieldError", "find android.os.Build$VERSION",
                            "android.os.Build$VERSION.SDK -> java.lang.NoSuchFieldError",
                            "find android.os.Vibrator2 -> java.lang.ClassNotFoundException", "android.os.Vibrator.hasVibrator()"));
}

TEST_F(AndroidJavaTest, EffectFactoriesCheckTheirArgumentsAsAndroidDoes) {
    struct Case {
        std::function<AndroidJavaObject(AndroidJavaClass&)> make;
        std::string outcome;  // the effect's toString(), or the exception message after the class name
    };
    // These helpers call nothing yet. They return closures that hold the arguments by value, since
    // the parameters are gone once the helper returns, and the loop below makes the Java call
    // inside its try block.
    auto oneShot = [](std::int64_t ms, int amplitude) {
        return [=](AndroidJavaClass& c) { return c.callStatic<AndroidJavaObject>("createOneShot", ms, amplitude); };
    };
    auto waveform = [](Longs timings, Ints amplitudes, int repeat) {
        return [=](AndroidJavaClass& c) { return c.callStatic<AndroidJavaObject>("createWaveform", timings, amplitudes, repeat); };
    };
    // Leaving the amplitudes out selects the other createWaveform form, the one taking long[] and
    // int.
    auto onOff = [](Longs timings, int repeat) {
        return [=](AndroidJavaClass& c) { return c.callStatic<AndroidJavaObject>("createWaveform", timings, repeat); };
    };
    auto predefined = [](int id) { return [=](AndroidJavaClass& c) { return c.callStatic<AndroidJavaObject>("createPredefined", id); }; };
    const std::string iae = "java.lang.IllegalArgumentException: ";
    // The limits differ by factory. A one-shot refuses amplitude 0, while a waveform takes it as a
    // silent step. A repeat of -1 plays once; otherwise it must index a timing, so 2 is the last
    // valid value for three timings and already out of range for two.
    const std::vector<Case> cases{
        {oneShot(20, 250), "OneShot{mDuration=20, mAmplitude=250}"},
        {oneShot(20, -1), "OneShot{mDuration=20, mAmplitude=-1}"},
        {oneShot(20, 0), iae + "amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 inclusive (amplitude=0)"},
        {oneShot(20, 256), iae + "amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 inclusive (amplitude=256)"},
        {oneShot(0, 50), iae + "duration must be positive (duration=0)"},
        {waveform({25, 125, 25}, {50, 0, 50}, -1), "Waveform{mTimings=[25, 125, 25], mAmplitudes=[50, 0, 50], mRepeat=-1}"},
        {waveform({25, 125, 25}, {50, 0, 255}, 2), "Waveform{mTimings=[25, 125, 25], mAmplitudes=[50, 0, 255], mRepeat=2}"},
        {waveform({25, 125}, {50}, -1),
         iae + "timing and amplitude arrays must be of equal length (timings.length=2, amplitudes.length=1)"},
        {waveform({0, 0}, {50, 0}, -1), iae + "at least one timing must be non-zero (timings=[0, 0])"},
        {waveform({25, -5}, {50, 0}, -1), iae + "timings must all be >= 0 (timings=[25, -5])"},
        {waveform({25, 5}, {50, 256}, -1), iae + "amplitudes must all be DEFAULT_AMPLITUDE or between 0 and 255 (amplitudes=[50, 256])"},
        {waveform({25, 5}, {50, 0}, 2),
         iae + "repeat index must be within the bounds of the timings array (timings.length=2, index=2)"},
        {waveform({25, 5}, {50, 0}, -2),
         iae + "repeat index must be within the bounds of the timings array (timings.length=2, index=-2)"},
        // Without amplitudes, Android alternates off and the default strength, starting off.
        {onOff({0, 20, 30}, -1), "Waveform{mTimings=[0, 20, 30], mAmplitudes=[0, -1, 0], mRepeat=-1}"},
        {onOff({0, 0}, -1), iae + "at least one timing must be non-zero (timings=[0, 0])"},
        {predefined(5), "Prebaked{mEffectId=5, mFallback=true}"},
        {predefined(21), "Prebaked{mEffectId=21, mFallback=true}"},
        {predefined(7), iae + "Unknown prebaked effect type (value=7)"},
        {predefined(-1), iae + "Unknown prebaked effect type (value=-1)"},
    };
    // One class reference serves all the cases, so the class is looked up once.
    AndroidJavaClass effects("android.os.VibrationEffect");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string outcome;
        try {
            outcome = cases[i].make(effects).toString();
        } catch (const AndroidJavaException& e) {
            // Cuts off the bridge's prefix so that the rest starts with the Java class name, as
            // the texts built from iae do. The check after it makes sure that what was cut is that
            // prefix.
            outcome = std::string(e.what()).substr(std::string("[AndroidJavaClass::callStatic] ").size());
            EXPECT_THAT(e.what(), StartsWith("[AndroidJavaClass::callStatic] ")) << "case " << i;
        }
        EXPECT_EQ(outcome, cases[i].outcome) << "case " << i;
    }
    // Null fits the long[] parameter, so the method is found and the refusal comes from the
    // factory: a null pointer, not a missing method.
    EXPECT_EQ(thrown([&] { effects.callStatic<AndroidJavaObject>("createWaveform", JavaValue(), Ints{50}, -1); }),
              "java.lang.NullPointerException");
}

TEST_F(AndroidJavaTest, TheLegacyPatternCallRefusesARepeatOutsideThePattern) {
    auto v = vibrator();
    EXPECT_EQ(thrown([&] { v.call("vibrate", Longs{75, 25, 0, 25}, -1); }), "");
    // Four entries have the indexes 0 to 3, so 3 is the last repeat accepted and 4 the first
    // refused.
    EXPECT_EQ(thrown([&] { v.call("vibrate", Longs{75, 25, 0, 25}, 3); }), "");
    EXPECT_EQ(thrown([&] { v.call("vibrate", Longs{75, 25, 0, 25}, 4); }), "java.lang.ArrayIndexOutOfBoundsException");
    // Of the negative values tried, -1 means no repeat and -2 is refused. The exception also
    // differs from createWaveform, which reports a bad repeat as an illegal argument.
    EXPECT_EQ(thrown([&] { v.call("vibrate", Longs{75}, -2); }), "java.lang.ArrayIndexOutOfBoundsException");
    EXPECT_EQ(device().callTexts().at(0), "android.os.Vibrator.vibrate(long[]{75, 25, 0, 25}, -1)");
}

TEST_F(AndroidJavaTest, WithoutAVibratorTheServiceStillAnswersButSaysSo) {
    // This takes away the motor, not the service: the lookup still gives a usable object. With
    // setHasVibratorService(false) the lookup itself gives null.
    device().setHasVibrator(false);
    auto v = vibrator();
    EXPECT_FALSE(v.call<bool>("hasVibrator"));
    // The call goes through without an exception, so a caller learns that there is no motor from
    // hasVibrator() alone.
    EXPECT_EQ(thrown([&] { v.call("vibrate", std::int64_t{20}); }), "");
}

TEST_F(AndroidJavaTest, TheDefaultLocaleGivesLanguageAndCountryAsAndroidKeepsThem) {
    struct Case {
        const char* language;
        const char* country;
        const char* wantLanguage;
        const char* wantCountry;
        const char* text;
    };
    // The language comes back in lower case and the country in upper case, so PT and br give
    // pt_BR. Hebrew and Indonesian come back under their old codes, he as iw and id as in. An
    // empty country also drops the underscore, leaving fr.
    const std::vector<Case> cases{
        {"en", "US", "en", "US", "en_US"}, {"PT", "br", "pt", "BR", "pt_BR"}, {"fr", "", "fr", "", "fr"},
        {"he", "IL", "iw", "IL", "iw_IL"}, {"id", "ID", "in", "ID", "in_ID"},
    };
    for (const Case& c : cases) {
        device().setLocale(c.language, c.country);
        // The list below is compared as a whole, so entries left by the previous case would make
        // it fail from the second case on.
        device().clearCalls();
        AndroidJavaClass localeClass("java.util.Locale");
        auto locale = localeClass.callStatic<AndroidJavaObject>("getDefault");
        EXPECT_EQ(locale.call<std::string>("getLanguage"), c.wantLanguage);
        EXPECT_EQ(locale.call<std::string>("getCountry"), c.wantCountry);
        EXPECT_EQ(locale.call<std::string>("toString"), c.text);
        // The object and the class are separate references to release, hence the two identical
        // release entries at the end of the record.
        locale.dispose();
        localeClass.dispose();
        EXPECT_THAT(device().callTexts(),
                    ElementsAre("find java.util.Locale", "java.util.Locale.getDefault()", "java.util.Locale.getLanguage()",
                                "java.util.Locale.getCountry()", "java.util.Locale.toString()", "release java.util.Locale",
                                "release java.util.Locale"));
    }
}

TEST_F(AndroidJavaTest, ReleasedAndNullReferencesAreRefusedBeforeThePhoneIsAsked) {
    auto v = vibrator();
    // Fetched before v is released, because vibrator() clears the record and would wipe out the
    // release entry expected below.
    auto fresh = vibrator();
    // A copy shares the released state with its source, so disposing v ends copy as well, while
    // fresh has its own reference and stays usable.
    AndroidJavaObject copy = v;
    v.dispose();
    v.dispose();  // once is recorded
    EXPECT_TRUE(copy.disposed());
    EXPECT_EQ(message([&] { copy.call<bool>("hasVibrator"); }),
              "[AndroidJavaObject::call] The reference to android.os.Vibrator was released by dispose(); get a new one.");

    AndroidJavaClass effects("android.os.VibrationEffect");
    auto effect = effects.callStatic<AndroidJavaObject>("createOneShot", std::int64_t{20}, 50);
    effect.dispose();
    // The target is usable here; the refusal is about the argument, which the message counts from
    // 1.
    EXPECT_THAT(message([&] { fresh.call("vibrate", effect); }), HasSubstr("Argument 1 is a reference to android.os.VibrationEffect"));
    effects.dispose();
    EXPECT_THAT(message([&] { effects.callStatic<AndroidJavaObject>("createOneShot", std::int64_t{20}, 50); }),
                StartsWith("[AndroidJavaClass::callStatic] The class reference to android.os.VibrationEffect was released"));
    // A reference that never held an object is reported as null, not as released, so the two
    // mistakes can be told apart.
    EXPECT_THAT(message([] { AndroidJavaObject().call("toString"); }), StartsWith("[AndroidJavaObject::call] The reference is null"));
    // Only the releases reached the phone; the refused uses did not.
    EXPECT_THAT(device().callTexts(),
                ElementsAre("release android.os.Vibrator", "find android.os.VibrationEffect",
                            "android.os.VibrationEffect.createOneShot(20L, 50)", "release android.os.VibrationEffect",
                            "release android.os.VibrationEffect"));
}

TEST_F(AndroidJavaTest, ValuesCrossWithTheirJavaTypeAndTellAWrongReadApart) {
    struct Case {
        JavaValue value;
        const char* signature;
        const char* text;
    };
    const std::vector<Case> cases{
        {true, "Z", "true"},
        {20, "I", "20"},
        {std::int64_t{20}, "J", "20L"},
        {1.5f, "F", "1.5f"},
        {2.25, "D", "2.25"},
        {"vibrator", "Ljava/lang/String;", "\"vibrator\""},
        {Longs{25, 125}, "[J", "long[]{25, 125}"},
        {Ints{50, 0}, "[I", "int[]{50, 0}"},
        {JavaValue(), "", "null"},
        {AndroidJavaObject(), "", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.signature(), c.signature) << c.text;
        EXPECT_EQ(c.value.text(), c.text);
    }
    // Reading an int as a double is allowed because no value is lost.
    EXPECT_EQ(JavaValue(20).asDouble(), 20.0);
    // A long is not narrowed, even when the number would fit an int, as 20 does.
    EXPECT_THAT(message([] { JavaValue(std::int64_t{20}).asInt(); }), StartsWith("[JavaValue::asInt] The value is 20L (long), not an int"));
    EXPECT_THAT(message([] { JavaValue("x").asDouble(); }), StartsWith("[JavaValue::asDouble]"));
    // Null is a valid object value: reading it gives a null reference instead of an exception.
    EXPECT_TRUE(JavaValue().asObject().isNull());
}

// A plain TEST, because the fixture would hold a World of its own around the two that this test
// builds in turn.
TEST(AndroidDeviceRuns, EachWorldStartsWithTheDefaultPhone) {
    {
        engine::World world;
        AndroidDevice& d = AndroidDevice::current();
        d.setApiLevel(19);
        d.setHasVibrator(false);
        d.setLocale("de", "DE");
        // The temporary is there for its lookup, which puts an entry in the record.
        AndroidJavaClass("java.util.Locale");
        // Makes sure there is something to forget; with an empty record here, the last check below
        // would prove nothing.
        ASSERT_FALSE(d.calls().empty());
    }
    engine::World world;
    AndroidDevice& d = AndroidDevice::current();
    EXPECT_EQ(d.apiLevel(), 30);
    EXPECT_TRUE(d.hasVibrator());
    EXPECT_EQ(d.language(), "en");
    EXPECT_EQ(d.country(), "US");
    EXPECT_TRUE(d.calls().empty());
}

// What the motor was asked to play: each accepted vibrate or cancel, in the form it plays; a refused call plays nothing.
TEST_F(AndroidJavaTest, TheMotorKeepsEachAcceptedVibrationInItsOwnForm) {
    AndroidJavaObject service = vibrator();
    AndroidJavaClass effects("android.os.VibrationEffect");
    // Creating an effect adds nothing to the motor's list; the entry comes from the vibrate call
    // that plays it.
    service.call("vibrate", effects.callStatic<AndroidJavaObject>("createPredefined", 2));
    service.call("vibrate", effects.callStatic<AndroidJavaObject>("createOneShot", std::int64_t{40}, 200));
    service.call("vibrate", effects.callStatic<AndroidJavaObject>("createWaveform", Longs{25, 125, 25}, Ints{50, 0, 50}, -1));
    // No amplitudes are given, so the steps are off for 0 ms and then the default strength, shown
    // as -1, for 30 ms. Repeat 0 starts over from the first entry.
    service.call("vibrate", effects.callStatic<AndroidJavaObject>("createWaveform", Longs{0, 30}, 0));
    service.call("vibrate", std::int64_t{20});
    // A legacy pattern starts with a pause: 125 ms off, 25 on, 0 off, 25 on. The two pulses
    // therefore run together.
    service.call("vibrate", Longs{125, 25, 0, 25}, -1);
    service.call("cancel");
    EXPECT_EQ(thrown([&] { service.call("vibrate", Longs{10}, 3); }), "java.lang.ArrayIndexOutOfBoundsException");
    // At the default level 30 the effect form exists, so null gets past the method lookup and is
    // refused as a null pointer. At level 25 the same call fails as a missing method.
    EXPECT_EQ(thrown([&] { service.call("vibrate", AndroidJavaObject()); }), "java.lang.NullPointerException");

    std::vector<std::string> texts;
    for (const auto& v : device().vibrations()) texts.push_back(v.text());
    EXPECT_THAT(texts, ElementsAre("predefined EFFECT_TICK (2)", "one-shot 40 ms at amplitude 200",
                                   "waveform 25, 125, 25 ms at amplitudes 50, 0, 50, once",
                                   "waveform 0, 30 ms at amplitudes 0, -1, repeating from entry 0", "legacy 20 ms",
                                   "legacy pattern off/on 125, 25, 0, 25 ms, once", "cancel"));
    // Entry 2 is the three-step waveform: 25 + 125 + 25 = 175, with the silent middle step
    // counted.
    EXPECT_EQ(device().vibrations()[2].totalMilliseconds(), 175);
    // Six vibrates and one cancel make seven; the two refused calls are absent. Taking the list
    // also empties it, whereas vibrations() above left it in place.
    EXPECT_EQ(device().takeVibrations().size(), 7u);
    EXPECT_THAT(device().vibrations(), ::testing::IsEmpty());
}

TEST_F(AndroidJavaTest, APhoneCanLackItsActivityOrItsVibratorService) {
    // Set before the lookup, which then gives null just as an unknown service name does.
    device().setHasVibratorService(false);
    AndroidJavaClass player(PLAYER_CLASS);
    auto activity = player.getStatic<AndroidJavaObject>("currentActivity");
    EXPECT_TRUE(activity.call<AndroidJavaObject>("getSystemService", "vibrator").isNull());
    device().setHasActivity(false);
    // The class reference was fetched before the change, yet the field is read from the phone as
    // it is now.
    EXPECT_TRUE(player.getStatic<AndroidJavaObject>("currentActivity").isNull());
    device().reset();
    // The same player reference still works after reset(), so the class need not be looked up
    // again.
    EXPECT_FALSE(player.getStatic<AndroidJavaObject>("currentActivity").isNull()) << "a reset phone has both again";
}
