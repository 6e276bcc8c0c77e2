#pragma once
namespace Tovik {
// Registers the haptic manager and its debugging aid for content files; safe to call more than once.
void registerHapticsTypes();
}  // namespace Tovik
