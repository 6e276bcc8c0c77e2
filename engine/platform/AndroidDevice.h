#pragma once
// The modelled phone behind the Java bridge: its API level, whether it has a vibrator, its default
// locale, and the record of every bridge call made in this run. Each run (each World) starts from the
// defaults: API level 30, a vibrator, locale en-US, no calls.
//
// Classes it knows, each as on a real phone of the configured API level (members without a level
// exist from API 1):
//   PLAYER_CLASS              static currentActivity
//   android.app.Activity      getSystemService(String): "vibrator" gives the vibrator, other names null
//   android.os.Vibrator       hasVibrator() (API 11), vibrate(long), vibrate(long[], int),
//                             vibrate(VibrationEffect) (API 26), cancel()
//   android.os.Build$VERSION  static int SDK_INT (API 4)
//   android.os.VibrationEffect (API 26)  static DEFAULT_AMPLITUDE = -1, createOneShot(long, int),
//                             createWaveform(long[], int), createWaveform(long[], int[], int),
//                             createPredefined(int) and the EFFECT_* ids (API 29); arguments checked
//                             as Android checks them (IllegalArgumentException)
//   java.util.Locale          static getDefault(); getLanguage(), getCountry()
// Every object also answers toString(). Anything else is a ClassNotFoundException, NoSuchFieldError
// or NoSuchMethodError, and so is a member asked for below its API level.
//
// A phone can also be set up without a current activity (currentActivity reads null, as before the
// activity starts or after it is gone) or without a vibrator service (getSystemService("vibrator")
// gives null, as on some TV boxes and emulators). Each vibration the vibrator accepts is kept in
// vibrations(), in the form the motor plays it, for whatever shows or mirrors it on the desktop.
#include "engine/platform/AndroidJava.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::android {

struct JavaCall {
    enum class Kind { FindClass, GetStatic, CallStatic, Call, Release };
    Kind kind;
    std::string className;  // the class, or the class of the object called
    std::string member;     // field or method; empty for a find or a release
    std::vector<JavaValue> args;
    std::string refusedWith;  // the Java exception class when the phone refused the call

    // "find android.os.VibrationEffect", "android.os.Build$VERSION.SDK_INT", "android.os.Vibrator.vibrate(20L)",
    // "release android.os.Vibrator"; a refused call ends in " -> java.lang.NoSuchMethodError".
    std::string text() const;
};

// One vibration the phone's motor was asked for, as it plays it.
struct Vibration {
    enum class Kind {
        Predefined,     // vibrate(VibrationEffect) with a prebaked effect
        OneShot,        // vibrate(VibrationEffect) with a one-shot
        Waveform,       // vibrate(VibrationEffect) with a waveform (timings and amplitudes)
        LegacyDuration, // vibrate(long): the default strength
        LegacyPattern,  // vibrate(long[], int): off/on durations at the default strength
        Cancel,         // cancel()
    };
    Kind kind;
    std::vector<std::int64_t> timings;    // ms: the one duration, the waveform's or the pattern's entries
    std::vector<std::int32_t> amplitudes; // 0..255 or -1 (default); one per timing where the form has them
    int repeat = -1;                      // the index a waveform or pattern repeats from; -1 plays once
    int effectId = -1;                    // a prebaked effect's id

    // "predefined EFFECT_TICK (2)", "one-shot 20 ms at amplitude 250", "waveform 25, 125, 25 ms at
    // amplitudes 50, 0, 50, once", "legacy 20 ms", "legacy pattern off/on 125, 25, 0, 25 ms, once", "cancel".
    std::string text() const;
    // How long the motor runs from the start, in ms (a repeating form: one pass).
    std::int64_t totalMilliseconds() const;
};

class AndroidDevice {
public:
    static AndroidDevice& current();

    void reset();
    int apiLevel() const { return _apiLevel; }
    void setApiLevel(int level) { _apiLevel = level; }
    bool hasVibrator() const { return _hasVibrator; }
    void setHasVibrator(bool has) { _hasVibrator = has; }
    bool hasActivity() const { return _hasActivity; }
    void setHasActivity(bool has) { _hasActivity = has; }
    bool hasVibratorService() const { return _hasVibratorService; }
    void setHasVibratorService(bool has) { _hasVibratorService = has; }
    // As java.util.Locale keeps them: the language in lower case, the country in upper case, and
    // Hebrew, Yiddish and Indonesian under their old codes "iw", "ji" and "in", as Android reports them.
    const std::string& language() const { return _language; }
    const std::string& country() const { return _country; }
    void setLocale(std::string_view language, std::string_view country);

    const std::vector<JavaCall>& calls() const { return _calls; }
    std::vector<std::string> callTexts() const;
    void clearCalls() { _calls.clear(); }
    // Every vibration accepted in this run, oldest first; a reader keeps its own position in it.
    const std::vector<Vibration>& vibrations() const { return _vibrations; }
    void recordVibration(Vibration vibration) { _vibrations.push_back(std::move(vibration)); }
    // Hands the kept vibrations over and forgets them.
    std::vector<Vibration> takeVibrations() { return std::exchange(_vibrations, {}); }

    // The phone's service objects: the same Java object for every lookup.
    std::shared_ptr<JavaInstance> activity();
    std::shared_ptr<JavaInstance> vibrator();

    // ---- used by the bridge (AndroidJava.cpp); `where` names the bridge method for messages ----
    void findClass(const std::string& className, const char* where);
    JavaValue getStatic(const std::string& className, std::string_view field, std::string_view type, const char* where);
    JavaValue callStatic(const std::string& className, std::string_view method, const std::vector<JavaValue>& args,
                         std::string_view result, const char* where);
    JavaValue call(JavaInstance& object, std::string_view method, const std::vector<JavaValue>& args, std::string_view result,
                   const char* where);
    void recordRelease(const std::string& className);
    // The modelled object a value refers to; null for null or a value that is no object.
    static std::shared_ptr<JavaInstance> instanceOf(const JavaValue& value);

private:
    AndroidDevice() = default;
    std::shared_ptr<JavaInstance> _activity;
    std::shared_ptr<JavaInstance> _vibrator;
    int _apiLevel = 30;
    bool _hasVibrator = true;
    bool _hasActivity = true;
    bool _hasVibratorService = true;
    std::string _language = "en";
    std::string _country = "US";
    std::vector<JavaCall> _calls;
    std::vector<Vibration> _vibrations;
};

}  // namespace engine::android
