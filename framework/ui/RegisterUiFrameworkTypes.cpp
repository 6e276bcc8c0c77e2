#include "framework/ui/RegisterUiFrameworkTypes.h"

#include "framework/ui/DynamicText.h"
#include "framework/ui/Popup.h"
#include "framework/ui/PopupManager.h"
#include "framework/ui/UIAnimator.h"
#include "framework/ui/UIAspectRatioFitter.h"

#include "engine/content/Register.h"

namespace Tovik {

// The menu manager and the menu canvas are templates over the game's menu enum: the game registers
// its own closed types (its UIManager and its menu canvases) next to its other components.
void registerUiFrameworkTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<UI::Popup>();
        engine::content::registerComponent<UI::PopupManager>();
        engine::content::registerComponent<UI::UIAnimator>();
        engine::content::registerComponent<UI::UIAspectRatioFitter>();
        engine::content::registerComponent<UI::DynamicText>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
