/*
 * Casts plain ints to feedback kinds and forwards them; a number matching no kind reaches
 * feedback's default branch and does nothing.
 */
#include "framework/haptics/HapticAndroidInterface.h"

#include "framework/haptics/AndroidVibrationEngine.h"
#include "framework/haptics/HapticFeedbackType.h"

namespace Tovik {

void HapticAndroidInterface::hapticFeedback(int type) { AndroidVibrationEngine::feedback(static_cast<HapticFeedbackType>(type)); }

bool HapticAndroidInterface::hapticIsSupport() { return AndroidVibrationEngine::hasVibrator(); }

}  // namespace Tovik
