#include "framework/core/Dispatcher.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace Tovik {
namespace {
// The object behind the global key: one address that no scene object can have.
constexpr char g_globalListenerObject = 0;
}  // namespace

const ListenerKey Dispatcher::_globalListener = ListenerKey::ofAddress(&g_globalListenerObject);

Dispatcher::Dispatcher() = default;

Dispatcher::Dispatcher(const Dispatcher& other) : SingletonDontDestroy<Dispatcher>(other) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::onEnable() {
    // Most listeners die with their scene: that is when to look for their keys.
    const engine::Ref<Dispatcher> self(this);
    _sceneUnloadedConnection = engine::World::current().sceneUnloaded.connect([self](engine::Scene) {
        if (Dispatcher* dispatcher = self.get()) dispatcher->removeDestroyedListeners();
    });
}

void Dispatcher::onDisable() {
    if (!engine::World::exists()) return;
    engine::World::current().sceneUnloaded.disconnect(_sceneUnloadedConnection);
    _sceneUnloadedConnection = 0;
}

ListenerMap* Dispatcher::findMap(std::string_view eventName) const {
    // Senders tend to repeat one name (a progress event each frame): comparing it beats hashing it.
    if (_lastFound && eventName == _lastFoundName) {
        // eraseKey clears the cache when it drops a name; a stale one points at a freed or retired map.
        BL_ASSERT([&] {
            auto it = _listeners.find(eventName);
            return it != _listeners.end() && it->second.get() == _lastFound;
        }(), "the last-found map is not the registry's map of that name");
        return _lastFound;
    }
    auto it = _listeners.find(eventName);
    if (it == _listeners.end()) return nullptr;
    _lastFound = it->second.get();
    _lastFoundName.assign(eventName);
    return _lastFound;
}

std::size_t Dispatcher::listenerCount(std::string_view eventName) const {
    const ListenerMap* map = findMap(eventName);
    return map ? map->size() : 0;
}

std::size_t Dispatcher::handlerCount(std::string_view eventName, const ListenerKey& listener) const {
    const ListenerMap* map = findMap(eventName);
    const HandlerListBase* list = map ? map->find(listener) : nullptr;
    return list ? list->size() : 0;
}

void Dispatcher::eraseKey(Registry::iterator entry, const ListenerKey& listener) {
    ListenerMap& map = *entry->second;
    retire(map.erase(listener));
    if (map.empty()) dropName(entry);
}

Dispatcher::Registry::iterator Dispatcher::dropName(Registry::iterator entry) {
    // A running dispatch may still hold the map; it then sees no keys and passes over the rest.
    if (_lastFound == entry->second.get()) _lastFound = nullptr;
    if (_dispatchDepth > 0) _retiredMaps.push_back(std::move(entry->second));
    return _listeners.erase(entry);
}

void Dispatcher::removeDestroyedListeners() {
    for (auto entry = _listeners.begin(); entry != _listeners.end();) {
        ListenerMap& map = *entry->second;
        // The lists go to the retired ones: a running dispatch may be inside one of them.
        if (map.eraseDestroyed(_retiredLists) > 0 && map.empty()) entry = dropName(entry);
        else ++entry;
    }
    if (_dispatchDepth == 0) releaseRetired();
}

void Dispatcher::retire(std::unique_ptr<HandlerListBase> list) {
    if (list && _dispatchDepth > 0) _retiredLists.push_back(std::move(list));
}

void Dispatcher::retire(std::unique_ptr<DispatchPlan> plan) {
    if (plan && _dispatchDepth > 0) _retiredPlans.push_back(std::move(plan));
}

void Dispatcher::releaseRetired() {
    // clear() keeps the capacity, so a steady state of changes during dispatch stops allocating here.
    _retiredLists.clear();
    _retiredMaps.clear();
    _retiredPlans.clear();
}

void Dispatcher::checkRegistration(const char* where, const ListenerKey& listener, bool handlerBound) {
    if (listener.empty())
        throw std::logic_error(std::string(where) +
                               " The listener key is null; pass a scene object, or use the overload without a listener.");
    if (!handlerBound)
        throw std::logic_error(std::string(where) +
                               " The handler is bound to nothing; make it with EventHandler<T>::bind<&Class::method>(object).");
}

void Dispatcher::logMismatch(std::string_view prefix, const HandlerListBase& stored) {
    engine::Log::info(std::string(prefix) + stored.typeName());
}

}  // namespace Tovik
