/*
 * Turns trigger contacts into named events that carry the other collider. Both callbacks go
 * through relay and differ only in the event name.
 */
#include "game/battle/TriggerArea.h"

#include "framework/core/TovikExtensions.h"

#include <stdexcept>

namespace Tovik {

void TriggerArea::start() {
    // A collider assigned before start is kept; the lookup on the own object only fills a gap.
    if (!_triggerCollider) _triggerCollider = getComponent<engine::Collider>();
    if (!_triggerCollider) throw std::logic_error("[TriggerArea::Start] TriggerArea MUST have a collider!");
}

void TriggerArea::onTriggerEnter(engine::Collider& other) { relay(_triggerEnterEventName, other); }

void TriggerArea::onTriggerExit(engine::Collider& other) { relay(_triggerExitEventName, other); }

void TriggerArea::relay(const std::string& eventName, engine::Collider& other) {
    // An area that failed its start check has no collider to speak for.
    if (!_triggerCollider) return;
    Event<engine::Ref<engine::Collider>> e(eventName, engine::Ref<engine::Collider>(&other));
    // One flag picks the route for entries and exits alike.
    if (_useGlobalDispatch) TovikExtensions::dispatchEvent(*this, e);
    else TovikExtensions::propagateEvent(*this, e);
}

}  // namespace Tovik
