#pragma once
// Base of the controls the pointer operates (Button, Toggle, Dropdown): whether they respond, the
// graphic that shows their state, and that state as the pointer moves over and presses them.
// A control responds when it is interactable, active and enabled, and no canvas group above it
// refuses interaction. It takes the press even when it does not respond, so a press on a disabled
// button never falls through to what lies behind it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

#include <boost/describe/class.hpp>

namespace engine {

class Graphic;

class Selectable : public Component, public PointerHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    Selectable() = default;
    // Copies the settings; the pointer state belongs to the original.
    Selectable(const Selectable& other);

    bool interactable() const { return _interactable; }
    void setInteractable(bool interactable) { _interactable = interactable; }
    bool isInteractable() const;
    // The graphic that shows the control; the Graphic on the same object when none is set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);
    SelectionState selectionState() const;

    bool handlesPointerEvent(PointerEventType type) const override;
    void onPointerEvent(PointerEventType type, PointerEventData& data) override;
    bool wantsFrameCallbacks() const override { return false; }
    void onDisable() override;

protected:
    // Called on a click while the control responds.
    virtual void handleClick(PointerEventData&) {}

private:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    bool _pointerInside = false;
    bool _pointerDown = false;
    BOOST_DESCRIBE_CLASS(Selectable, (Component), (), (), (_interactable, _targetGraphic))
};

}  // namespace engine
