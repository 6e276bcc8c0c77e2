/*
 * Accepts the manager's call for each pulse and does nothing with it.
 */
#include "framework/haptics/HapticDebugger.h"

namespace Tovik {

void HapticDebugger::Feedback(HapticFeedbackType) {}

}  // namespace Tovik
