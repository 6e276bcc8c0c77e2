#pragma once
// Pointer events bound to callbacks on an object: each entry names an event type and the callbacks
// it runs. Like any handler of every event type, a trigger takes all pointer events that reach its
// object, so handlers above it (a button on the parent) do not receive them.
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerEventData.h"

#include <functional>
#include <vector>

namespace engine {

class EventTrigger : public Component, public PointerHandler {
    BL_COMPONENT(EventTrigger)
public:
    struct Entry {
        PointerEventType eventID = PointerEventType::PointerClick;
        Signal<PointerEventData&> callback;
    };

    std::vector<Entry>& triggers() { return _triggers; }
    const std::vector<Entry>& triggers() const { return _triggers; }
    // Adds a callback to the entry for `type`, making the entry if there is none; returns its id there.
    int addListener(PointerEventType type, std::function<void(PointerEventData&)> callback);

    bool handlesPointerEvent(PointerEventType) const override { return true; }
    void onPointerEvent(PointerEventType type, PointerEventData& data) override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    std::vector<Entry> _triggers;
};

}  // namespace engine
