#pragma once
// The modelled phone behind the Java bridge: its API level, whether it has a vibrator, its default
// locale, and the record of every bridge call made in this run. Each run (each World) starts from the
// defaults: API level 30, a vibrator, locale en-US, no calls.
//
// Classes it knows, each as on a real phone of the configured API level:
//   PLAYER_CLASS              static currentActivity
//   android.app.Activity      getSystemService(String): "vibrator" gives the vibrator, other names null
//   android.os.Vibrator       hasVibrator() (API 11), vibrate(long), vibrate(long[], int),
//                             vibrate(VibrationEffect) (API 26), cancel()
//   android.os.Build$VERSION  static int SDK_INT
//   android.os.VibrationEffect (API 26)  static DEFAULT_AMPLITUDE = -1, createOneShot(long, int),
//                             createWaveform(long[], int), createWaveform(long[], int[], int),
//                             createPredefined(int) (API 29); arguments checked as Android checks them
//   java.util.Locale          static getDefault(); getLanguage(), getCountry(), toString()
#include "engine/platform/AndroidJava.h"

#include <string>
#include <vector>

namespace engine::android {

struct JavaCall {
    enum class Kind { FindClass, GetStatic, CallStatic, Call, Release };
    Kind kind;
    std::string className;  // the class, or the class of the object called
    std::string member;     // field or method; empty for a release
    std::vector<JavaValue> args;

    // "find android.os.VibrationEffect", "android.os.Build$VERSION.SDK_INT", "android.os.Vibrator.vibrate(20L)",
    // "release android.os.Vibrator"
    std::string text() const;
};

class AndroidDevice {
public:
    static AndroidDevice& current();

    void reset();
    int apiLevel() const { return _apiLevel; }
    void setApiLevel(int level) { _apiLevel = level; }
    bool hasVibrator() const { return _hasVibrator; }
    void setHasVibrator(bool has) { _hasVibrator = has; }
    const std::string& language() const { return _language; }
    const std::string& country() const { return _country; }
    void setLocale(std::string language, std::string country);

    const std::vector<JavaCall>& calls() const { return _calls; }
    std::vector<std::string> callTexts() const;
    void clearCalls() { _calls.clear(); }
    void record(JavaCall call) { _calls.push_back(std::move(call)); }

    // The phone's service objects: the same Java object for every lookup in a run.
    std::shared_ptr<JavaInstance> activity();
    std::shared_ptr<JavaInstance> vibrator();

private:
    AndroidDevice() = default;
    std::shared_ptr<JavaInstance> _activity;
    std::shared_ptr<JavaInstance> _vibrator;
    int _apiLevel = 30;
    bool _hasVibrator = true;
    std::string _language = "en";
    std::string _country = "US";
    std::vector<JavaCall> _calls;
};

}  // namespace engine::android
