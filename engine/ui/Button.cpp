#include "engine/ui/Button.h"

namespace engine {

void Button::press() {
    if (!isInteractable()) return;
    // A listener may destroy the button; run a copy.
    const Signal<> listeners = _onClick;
    listeners.emit();
}

void Button::handleClick(PointerEventData&) { press(); }

}  // namespace engine
