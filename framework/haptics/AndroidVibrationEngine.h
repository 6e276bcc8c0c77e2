#pragma once
// Turns a haptic feedback kind into calls on the Android vibrator service, through the engine's Java
// bridge. Each kind has a modern path through android.os.VibrationEffect and, on older API levels, a
// fallback on the vibrator's legacy calls with an information line naming the missing level:
//
//   predefined effects   API 29   else a 20 ms one-shot at the effect's fallback strength
//   one-shot, waveforms  API 26   else vibrate(long) or, from API 21, vibrate(long[], int)
//   waveforms            API 21   else a single 20 ms vibrate(long)
//
// The vibrator, the API level and the effect class are found once per run, on first use. A phone with
// no current activity or no vibrator service gets one warning then, and every vibration is a no-op.
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/platform/AndroidJava.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik {

class AndroidVibrationEngine {
public:
    static constexpr std::int64_t DEFAULT_MILLISECONDS = 20;

    // Android's VibrationEffect constants of the same meaning.
    enum class VibrationEffectID : std::int32_t {
        DefaultAmplitude = -1,
        EffectClick = 0,
        EffectDoubleClick = 1,
        EffectTick = 2,
        EffectHeavyClick = 5,
    };
    // Strengths on Android's 1-255 scale.
    enum class AmplitudeValues : std::int32_t { Default = 30, Selection = 15, Light = 50, Medium = 150, Heavy = 250 };
    // The two kinds of entries of a legacy pattern.
    enum class ConvertingOperation { None = 0, Delay = 1, Duration = 2 };

    AndroidVibrationEngine() = delete;

    static void feedback(HapticFeedbackType type);
    static void createPredefined(int effectId);
    static void createOneShot(std::int64_t milliseconds, int amplitude);
    static void createWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes, int repeat);
    static void createWaveform(const std::vector<std::int64_t>& timings, int repeat);
    // Calls the named static factory of android.os.VibrationEffect.
    static engine::android::AndroidJavaObject createVibrationEffect(const std::string& functionName,
                                                                    std::vector<engine::android::JavaValue> args);
    static void vibrate(const engine::android::AndroidJavaObject& effect);
    static void vibrate(std::int64_t milliseconds);
    static void vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    // Releases the vibrator; later vibrations are no-ops.
    static void Dispose();

    static bool isAndroid() { return true; }
    static bool hasVibrator();
    static bool checkAPICondition(int neededAPILevel);
    static int amplitudeMapper(VibrationEffectID effectID);
    // A waveform as the legacy off/on pattern, off first.
    static std::vector<std::int64_t> remapWaveFormToPattern(const std::vector<std::int64_t>& timings,
                                                            const std::vector<std::int32_t>& amplitudes);

    // The level found on first use.
    static int androidAPILevel();
    // Whether the vibrator was found and not released.
    static bool vibratorAvailable();
};

}  // namespace Tovik
