/*
 * Registers both haptic components from the initialiser of a local static, which runs on the first
 * call only and is skipped afterwards.
 */
#include "framework/haptics/RegisterHapticsTypes.h"

#include "framework/haptics/HapticDebugger.h"
#include "framework/haptics/HapticManager.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerHapticsTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<HapticManager>();
        engine::content::registerComponent<HapticDebugger>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
