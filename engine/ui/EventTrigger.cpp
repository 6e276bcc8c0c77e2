#include "engine/ui/EventTrigger.h"

namespace engine {

int EventTrigger::addListener(PointerEventType type, std::function<void(PointerEventData&)> callback) {
    for (Entry& e : _triggers)
        if (e.eventID == type) return e.callback.connect(std::move(callback));
    _triggers.push_back({type, {}});
    return _triggers.back().callback.connect(std::move(callback));
}

void EventTrigger::onPointerEvent(PointerEventType type, PointerEventData& data) {
    // Callbacks may add entries or destroy this object: run copies, indexed against the live list.
    for (std::size_t i = 0; i < _triggers.size(); ++i) {
        if (_triggers[i].eventID != type) continue;
        const Signal<PointerEventData&> callbacks = _triggers[i].callback;
        callbacks.emit(data);
        if (isDestroyed()) return;
    }
}

}  // namespace engine
