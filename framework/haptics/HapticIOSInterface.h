#pragma once
// The iOS bridge of the haptic manager. This build is an Android one: the bridge is inert and the
// manager does not call it. The private counterparts stand where an iOS build binds the native calls.
namespace Tovik {

class HapticIOSInterface {
public:
    HapticIOSInterface() = delete;
    static void hapticFeedback(int) {}
    static bool hapticIsSupport() { return false; }
    static void hapticEnable() {}
    static void hapticDisable() {}

private:
    static void _hapticFeedback(int) {}
    static bool _hapticIsSupport() { return false; }
    static void _hapticEnable() {}
    static void _hapticDisable() {}
};

}  // namespace Tovik
