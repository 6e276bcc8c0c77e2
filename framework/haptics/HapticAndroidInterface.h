#pragma once
// The Android bridge of the haptic manager: feedback kinds as plain ints, to the vibration engine.
namespace Tovik {

class HapticAndroidInterface {
public:
    HapticAndroidInterface() = delete;
    static void hapticFeedback(int type);
    static bool hapticIsSupport();
};

}  // namespace Tovik
