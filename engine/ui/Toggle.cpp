/*
 * Keeps the on state and mirrors it onto the check graphic; a click goes through setIsOn, which
 * updates both before telling listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::awake() { showState(); }

void Toggle::setIsOnWithoutNotify(bool on) {
    _isOn = on;
    showState();
}

void Toggle::setIsOn(bool on) {
    if (on == _isOn) return;
    setIsOnWithoutNotify(on);
    // The local copy outlives the call, even if a listener destroys this toggle.
    const Signal<bool> listeners = _onValueChanged;
    listeners.emit(on);
}

Graphic* Toggle::graphic() const { return _graphic.get(); }

void Toggle::setGraphic(Graphic* graphic) {
    _graphic = graphic;
    showState();
}

void Toggle::showState() {
    if (Graphic* g = _graphic.get()) g->setEnabled(_isOn);
}

void Toggle::handleClick(PointerEventData&) { setIsOn(!_isOn); }

}  // namespace engine
