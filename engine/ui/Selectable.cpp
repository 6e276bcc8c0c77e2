/*
 * Tracks whether the pointer is over a control and pressing it, and derives the visible state from
 * that on request. Pointer events only set or clear two flags; whether the control responds is
 * worked out afresh in selectionState and before a click is passed to handleClick.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

Selectable::Selectable(const Selectable& other)
    : Component(other), PointerHandler(other), _interactable(other._interactable), _targetGraphic(other._targetGraphic) {}

bool Selectable::isInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::interactionAllowed(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = _targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

// The order of the checks sets the priority: a control that cannot respond is Disabled even while
// held, and a held one stays Pressed after the pointer leaves it.
Selectable::SelectionState Selectable::selectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::handlesPointerEvent(PointerEventType type) const {
    switch (type) {
        case PointerEventType::PointerEnter:
        case PointerEventType::PointerExit:
        case PointerEventType::PointerDown:
        case PointerEventType::PointerUp:
        case PointerEventType::PointerClick: return true;
        default: return false;
    }
}

// The flags follow the pointer even while the control does not respond, so the state is right once
// it responds again.
void Selectable::onPointerEvent(PointerEventType type, PointerEventData& data) {
    switch (type) {
        case PointerEventType::PointerEnter: _pointerInside = true; break;
        case PointerEventType::PointerExit: _pointerInside = false; break;
        case PointerEventType::PointerDown:
            if (data.button == PointerButton::Left) _pointerDown = true;
            break;
        case PointerEventType::PointerUp:
            if (data.button == PointerButton::Left) _pointerDown = false;
            break;
        case PointerEventType::PointerClick:
            if (data.button == PointerButton::Left && isInteractable()) handleClick(data);
            break;
        default: break;
    }
}

// A disabled control gets no exit or release event, so flags left set would still show when it is
// enabled again.
void Selectable::onDisable() {
    _pointerInside = false;
    _pointerDown = false;
}

}  // namespace engine
