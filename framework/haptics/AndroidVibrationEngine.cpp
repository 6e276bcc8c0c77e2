/*
 * Plays haptic feedback through the Java vibrator object, choosing calls by the phone's API level.
 * feedback picks a predefined effect or a waveform; the create methods then build a
 * VibrationEffect or step down to a legacy call, and hand the result to a vibrate overload. They
 * share one per-run state, built by the first call that needs the vibrator or the level. Dispose
 * empties the vibrator in that state, after which available turns further vibration calls into
 * no-ops.
 */
#include "framework/haptics/AndroidVibrationEngine.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace Tovik {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using engine::android::JavaValue;

namespace {

constexpr int EFFECT_CLASS_API = 26;
constexpr int PREDEFINED_API = 29;
constexpr int PATTERN_API = 21;
constexpr int HAS_VIBRATOR_API = 11;

// The class's static state, per run.
struct VibrationState {
    AndroidJavaObject _vibrator;
    // Empty below API 26, where the Java class does not exist.
    std::optional<AndroidJavaClass> _vibrationEffectClass;
    int _androidAPILevel = 0;
};

// The static initialiser: the vibrator, the level and the effect class, once per run.
VibrationState& state() {
    // The key is made once and serves all runs, while the value belongs to the current run, so a
    // new run looks the vibrator up afresh.
    static const std::size_t key = engine::RunState::newKey();
    return engine::RunState::current().valueAt<VibrationState>(key, [] {
        auto* s = new VibrationState();
        AndroidJavaClass player(engine::android::PLAYER_CLASS);
        auto activity = player.getStatic<AndroidJavaObject>("currentActivity");
        // A missing activity or service leaves _vibrator null but does not stop the initialiser,
        // so the level is still read and checkAPICondition keeps working.
        if (activity.isNull()) {
            engine::Log::warning(
                "[AndroidVibrationEngine::AndroidVibrationEngine] There is no current activity, so the vibrator cannot be "
                "reached: haptic feedback is off for this run.");
        } else {
            s->_vibrator = activity.call<AndroidJavaObject>("getSystemService", "vibrator");
            if (s->_vibrator.isNull())
                engine::Log::warning(
                    "[AndroidVibrationEngine::AndroidVibrationEngine] The activity has no \"vibrator\" system service: haptic "
                    "feedback is off for this run.");
        }
        s->_androidAPILevel = AndroidJavaClass("android.os.Build$VERSION").getStatic<std::int32_t>("SDK_INT");
        // The level has to be read first, since looking up the effect class on an older phone
        // would fail.
        if (s->_androidAPILevel >= EFFECT_CLASS_API) s->_vibrationEffectClass.emplace("android.os.VibrationEffect");
        return s;
    });
}

bool available() { return !state()._vibrator.isNull(); }

void logMissing(const char* method, int api) {
    engine::Log::info(std::string("[AndroidVibrationEngine::") + method + "] API " + std::to_string(api) +
                      " Not Supported! Current API Level: " + std::to_string(state()._androidAPILevel));
}

// Timings and amplitudes pair up by index: 25 ms at strength 50, 125 ms of silence, 25 ms at 50.
// Keep both lists equally long, because Android's createWaveform rejects lists of different
// lengths.
const std::vector<std::int64_t> SUCCESS_TIMINGS{25, 125, 25};
const std::vector<std::int32_t> SUCCESS_AMPLITUDES{50, 0, 50};
const std::vector<std::int64_t> WARNING_TIMINGS{25, 200, 25};
const std::vector<std::int32_t> WARNING_AMPLITUDES{50, 0, 150};
const std::vector<std::int64_t> ERROR_TIMINGS{25, 75, 25, 75, 25, 75, 25};
const std::vector<std::int32_t> ERROR_AMPLITUDES{50, 0, 50, 0, 50, 0, 250};

}  // namespace

// The predefined ids chosen here also select the fallback strength in amplitudeMapper: light is id
// 1 and 50, medium 2 and 150, heavy 5 and 250, selection 0 and 15. Changing an id therefore
// changes the feel on older phones as well.
void AndroidVibrationEngine::feedback(HapticFeedbackType type) {
    switch (type) {
        case HapticFeedbackType::FeedbackLight: createPredefined(static_cast<int>(VibrationEffectID::EffectDoubleClick)); break;
        case HapticFeedbackType::FeedbackMedium: createPredefined(static_cast<int>(VibrationEffectID::EffectTick)); break;
        case HapticFeedbackType::FeedbackHeavy: createPredefined(static_cast<int>(VibrationEffectID::EffectHeavyClick)); break;
        // A repeat index of -1 plays the waveform once.
        case HapticFeedbackType::FeedbackSuccess: createWaveform(SUCCESS_TIMINGS, SUCCESS_AMPLITUDES, -1); break;
        case HapticFeedbackType::FeedbackWarning: createWaveform(WARNING_TIMINGS, WARNING_AMPLITUDES, -1); break;
        case HapticFeedbackType::FeedbackError: createWaveform(ERROR_TIMINGS, ERROR_AMPLITUDES, -1); break;
        case HapticFeedbackType::FeedbackSelection: createPredefined(static_cast<int>(VibrationEffectID::EffectClick)); break;
        default: break;  // soft, rigid and unknown values have no vibration
    }
}

void AndroidVibrationEngine::createPredefined(int effectId) {
    // Leaving before the level check keeps a phone without a vibrator from logging a line at each
    // request.
    if (!available()) return;
    if (checkAPICondition(PREDEFINED_API)) {
        vibrate(createVibrationEffect("createPredefined", {JavaValue(effectId)}));
        return;
    }
    logMissing("createPredefined", PREDEFINED_API);
    // createOneShot checks the level again, so below API 26 a second line is logged and the mapped
    // strength is lost.
    createOneShot(DEFAULT_MILLISECONDS, amplitudeMapper(static_cast<VibrationEffectID>(effectId)));
}

void AndroidVibrationEngine::createOneShot(std::int64_t milliseconds, int amplitude) {
    if (!available()) return;
    if (checkAPICondition(EFFECT_CLASS_API)) {
        vibrate(createVibrationEffect("createOneShot", {JavaValue(milliseconds), JavaValue(amplitude)}));
        return;
    }
    logMissing("createOneShot", EFFECT_CLASS_API);
    // The legacy call takes only a duration, so amplitude has no effect on this path.
    vibrate(milliseconds);
}

void AndroidVibrationEngine::createWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes,
                                            int repeat) {
    if (!available()) return;
    if (checkAPICondition(EFFECT_CLASS_API)) {
        vibrate(createVibrationEffect("createWaveform", {JavaValue(timings), JavaValue(amplitudes), JavaValue(repeat)}));
    } else if (checkAPICondition(PATTERN_API)) {
        logMissing("createWaveform", EFFECT_CLASS_API);
        vibrate(remapWaveFormToPattern(timings, amplitudes), -1);
    } else {
        logMissing("createWaveform", PATTERN_API);
        // Without pattern support the rhythm is given up for one short pulse.
        vibrate(DEFAULT_MILLISECONDS);
    }
}

void AndroidVibrationEngine::createWaveform(const std::vector<std::int64_t>& timings, int repeat) {
    if (!available()) return;
    if (checkAPICondition(EFFECT_CLASS_API)) {
        vibrate(createVibrationEffect("createWaveform", {JavaValue(timings), JavaValue(repeat)}));
    } else if (checkAPICondition(PATTERN_API)) {
        logMissing("createWaveform", EFFECT_CLASS_API);
        // Timings without amplitudes already alternate off and on, starting with off, which is the
        // legacy pattern's layout, so they need no remapping.
        vibrate(timings, -1);
    } else {
        logMissing("createWaveform", PATTERN_API);
        vibrate(DEFAULT_MILLISECONDS);
    }
}

AndroidJavaObject AndroidVibrationEngine::createVibrationEffect(const std::string& functionName, std::vector<JavaValue> args) {
    VibrationState& s = state();
    // The class is filled in only from API 26, so callers must check the level first. A factory
    // added later needs its own check, as createPredefined does for 29.
    if (!s._vibrationEffectClass)
        throw std::logic_error("[AndroidVibrationEngine::createVibrationEffect] android.os.VibrationEffect needs API level 26; this "
                               "phone has " + std::to_string(s._androidAPILevel) + ". Check the level before making an effect.");
    return s._vibrationEffectClass->invokeStatic(functionName, std::move(args), "L").asObject();
}

void AndroidVibrationEngine::vibrate(const AndroidJavaObject& effect) {
    // The vibrate overloads test again because they are public and can be reached without a create
    // method.
    if (available()) state()._vibrator.call("vibrate", effect);
}

void AndroidVibrationEngine::vibrate(std::int64_t milliseconds) {
    if (available()) state()._vibrator.call("vibrate", milliseconds);
}

void AndroidVibrationEngine::vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (available()) state()._vibrator.call("vibrate", pattern, repeat);
}

void AndroidVibrationEngine::Cancel() {
    if (available()) state()._vibrator.call("cancel");
}

void AndroidVibrationEngine::Dispose() {
    VibrationState& s = state();
    if (s._vibrator.isNull()) return;
    // The Java reference is released first, then replaced by a null object so that available
    // answers false. A second Dispose returns early; the level and the effect class stay usable.
    s._vibrator.dispose();
    s._vibrator = AndroidJavaObject();
}

bool AndroidVibrationEngine::hasVibrator() {
    // The level is tested first because the Java method hasVibrator exists only from API 11.
    if (!checkAPICondition(HAS_VIBRATOR_API)) return false;
    return available() && state()._vibrator.call<bool>("hasVibrator");
}

bool AndroidVibrationEngine::checkAPICondition(int neededAPILevel) { return state()._androidAPILevel >= neededAPILevel; }

int AndroidVibrationEngine::amplitudeMapper(VibrationEffectID effectID) {
    // Switching on the number covers ids that have no enumerator, since createPredefined casts
    // whatever int it receives.
    switch (static_cast<int>(effectID)) {
        case 0: return static_cast<int>(AmplitudeValues::Selection);
        case 1: return static_cast<int>(AmplitudeValues::Light);
        case 2: return static_cast<int>(AmplitudeValues::Medium);
        case 5: return static_cast<int>(AmplitudeValues::Heavy);
        default: return static_cast<int>(AmplitudeValues::Default);  // 3, 4, -1 and the rest
    }
}

std::vector<std::int64_t> AndroidVibrationEngine::remapWaveFormToPattern(const std::vector<std::int64_t>& timings,
                                                                         const std::vector<std::int32_t>& amplitudes) {
    // The walk runs over the amplitudes; fewer timings would read past their end.
    if (timings.size() < amplitudes.size())
        throw std::invalid_argument("[AndroidVibrationEngine::remapWaveFormToPattern] The waveform has " +
                                    std::to_string(timings.size()) + " timings and " + std::to_string(amplitudes.size()) +
                                    " amplitudes; give one amplitude per timing.");
    std::vector<std::int64_t> pattern;
    std::int64_t onSum = 0, offSum = 0;
    bool on = false, off = false;
    // Entries are written in twos, so the pattern's length stays even; resetting the sums and
    // flags starts the next pair from nothing.
    auto emit = [&] {
        pattern.push_back(offSum);
        pattern.push_back(onSum);
        onSum = offSum = 0;
        on = off = false;
    };
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const std::int64_t t = timings[i];
        // Strength is reduced to on or off here, as a legacy pattern holds durations only.
        if (amplitudes[i] > 0) {
            onSum += t;
            on = true;
            if (off) emit();
        } else {
            offSum += t;
            if (on) emit();
            else off = true;
        }
    }
    // Vibration still pending at the end is written out, while a trailing silence is dropped
    // because nothing follows it.
    if (onSum >= 1 && on && !off) emit();
    return pattern;
}

int AndroidVibrationEngine::androidAPILevel() { return state()._androidAPILevel; }

bool AndroidVibrationEngine::vibratorAvailable() { return available(); }

}  // namespace Tovik
