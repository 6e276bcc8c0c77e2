#include "framework/ui/RegisterUiFrameworkTypes.h"

namespace Tovik {

// The menu manager and the menu canvas are templates over the game's menu enum: the game registers
// its own closed types (its UIManager and its menu canvases) next to its other components.
void registerUiFrameworkTypes() {}

}  // namespace Tovik
