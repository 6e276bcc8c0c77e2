/*
 * Carries out the parts of a component that need its owner or the world: enabling, routines and
 * the numbering of concrete types.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

std::uint32_t detail::typeSlotOf(const std::type_info& type) {
    // type_index compares by name, so one type seen through two type_info objects gets one slot.
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    // The size is read before inserting, so the first type gets 1 and the second 2; 0 stays free
    // to mean "not asked yet" in typeSlot.
    auto [it, added] = slots.emplace(std::type_index(type), static_cast<std::uint32_t>(slots.size() + 1));
    return it->second;
}

// Owner, lifecycle flags, frame slots and routines keep their defaults, so a copy starts
// unattached and not yet awoken.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

std::string Component::name() const { return _gameObject ? _gameObject->name() : std::string(); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::compareTag(std::string_view tag) const { return _gameObject->compareTag(tag); }

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GameObject::componentsChanged();
    // Without an owner, or once destroyed, only the flag changes.
    if (_gameObject && !isDestroyed()) World::current().refreshComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The enabled flag is not tested: a disabled component on an active object can still start
    // routines.
    if (!_gameObject || isDestroyed() || !_gameObject->activeInHierarchy()) {
        Log::error("[Component::startRoutine] Routine couldn't be started because the game object '" + name() +
                   "' is inactive; activate it first.");
        return {};
    }
    return World::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (World::exists()) World::current().routines().stop(handle);
}

void Component::stopAllRoutines() {
    if (World::exists()) World::current().routines().stopAll(*this);
}

}  // namespace engine
