#pragma once
// The named-event dispatcher: listeners register handlers for an event name under a listener key
// (their scene object, or the global key), senders dispatch an Event<T> without knowing who listens.
//   global dispatch: every key of the name, in the order the keys registered;
//   local dispatch:  only the key that is the sender;
//   propagate:       the sender's scene object, then its parents up to the root, until stopPropagate.
// Handlers may dispatch again and may add or remove registrations while a dispatch runs: a global dispatch
// works from the keys as they were when it began, reading each key's list when its turn comes.
//
// A key whose object has been destroyed goes, with its handlers, when a scene unloads, so listeners that
// never unregister (each reloaded scene's loading screen, say) leave nothing behind across loads.
//
// A global dispatch walks the name's plan (keys and handlers laid out flat, remade only after a change),
// so a steady-state dispatch neither copies nor allocates. Lists and plans are never changed while a
// dispatch runs: a change then makes a new one and keeps the old one until the outermost dispatch ends.
#include "framework/core/Event.h"
#include "framework/core/EventHandler.h"
#include "framework/core/HandlerList.h"
#include "framework/core/DispatchPlan.h"
#include "framework/core/ListenerKey.h"
#include "framework/core/ListenerMap.h"
#include "framework/core/SingletonDontDestroy.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tovik {

class Dispatcher : public SingletonDontDestroy<Dispatcher> {
    BL_COMPONENT(Dispatcher)
public:
    Dispatcher();
    // A copy starts with an empty registry: registrations belong to the live component.
    Dispatcher(const Dispatcher& other);
    ~Dispatcher() override;

    // The key of registrations that belong to no object.
    static const ListenerKey _globalListener;

    template <class T> void add(std::string_view eventName, const EventHandler<T>& handler) {
        add<T>(eventName, _globalListener, handler);
    }
    template <class T> void add(std::string_view eventName, const ListenerKey& listener, const EventHandler<T>& handler);
    template <class T> void remove(std::string_view eventName, const EventHandler<T>& handler) {
        remove<T>(eventName, _globalListener, handler);
    }
    template <class T> void remove(std::string_view eventName, const ListenerKey& listener, const EventHandler<T>& handler);

    // Global dispatch, or local dispatch to the key `sender` when localPropagation is true.
    template <class T> void dispatch(engine::Object* sender, Event<T>& eventData, bool localPropagation = false);
    // Bubbling: the sender's own key, then each parent scene object up to the root.
    template <class T> void propagate(engine::GameObject* sender, Event<T>& eventData);

    // ---- inspection, for tools and tests ----
    bool hasEvent(std::string_view eventName) const { return findMap(eventName) != nullptr; }
    // Number of listener keys under the name (0 when the name is absent).
    std::size_t listenerCount(std::string_view eventName) const;
    // Number of handlers under one key of the name (0 when absent).
    std::size_t handlerCount(std::string_view eventName, const ListenerKey& listener) const;

    bool wantsFrameCallbacks() const override { return false; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Registry = std::unordered_map<std::string, std::unique_ptr<ListenerMap>, StringHash, std::equal_to<>>;

    // Marks a dispatch as running; the outermost one frees what was retired meanwhile.
    class DispatchScope {
    public:
        explicit DispatchScope(Dispatcher& dispatcher) : _dispatcher(dispatcher) { ++_dispatcher._dispatchDepth; }
        ~DispatchScope() {
            if (--_dispatcher._dispatchDepth == 0 && _dispatcher.hasRetired()) _dispatcher.releaseRetired();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Dispatcher& _dispatcher;
    };

    ListenerMap* findMap(std::string_view eventName) const;
    // Takes the key out of the name; a name left without keys is dropped from the registry.
    void eraseKey(Registry::iterator entry, const ListenerKey& listener);
    // Drops a name that has no keys left; the entry after it.
    Registry::iterator dropName(Registry::iterator entry);
    // Every key of a destroyed object, under every name; safe while a dispatch runs.
    void removeDestroyedListeners();
    void retire(std::unique_ptr<HandlerListBase> list);
    void retire(std::unique_ptr<DispatchPlan> plan);
    void releaseRetired();
    bool hasRetired() const { return !_retiredLists.empty() || !_retiredMaps.empty() || !_retiredPlans.empty(); }
    static void checkRegistration(const char* where, const ListenerKey& listener, bool handlerBound);
    static void logMismatch(std::string_view prefix, const HandlerListBase& stored);

    template <class T>
    void propagateRecursively(engine::GameObject* sender, ListenerMap& innerDict, engine::GameObject* listener,
                              Event<T>& eventData);

    template <class T> static bool boundTo(const HandlerListBase& list) {
        return list.dataType() == HandlerListBase::dataTypeOf<T>();
    }

    Registry _listeners;
    // The map of the last name found (never of an erased name), and that name.
    mutable ListenerMap* _lastFound = nullptr;
    mutable std::string _lastFoundName;
    int _dispatchDepth = 0;
    int _sceneUnloadedConnection = 0;
    std::vector<std::unique_ptr<HandlerListBase>> _retiredLists;
    std::vector<std::unique_ptr<ListenerMap>> _retiredMaps;
    std::vector<std::unique_ptr<DispatchPlan>> _retiredPlans;
};

// ---------------------------------------------------------------- registration

template <class T>
void Dispatcher::add(std::string_view eventName, const ListenerKey& listener, const EventHandler<T>& handler) {
    checkRegistration("[Dispatcher::add]", listener, handler.bound());
    auto entry = _listeners.find(eventName);
    if (entry == _listeners.end()) {
        auto map = std::make_unique<ListenerMap>();
        map->append(listener, std::make_unique<HandlerList<T>>(handler));
        _listeners.emplace(std::string(eventName), std::move(map));
        return;
    }
    ListenerMap& map = *entry->second;
    HandlerListBase* stored = map.find(listener);
    if (!stored) {
        map.append(listener, std::make_unique<HandlerList<T>>(handler));
        return;
    }
    if (!boundTo<T>(*stored)) {
        logMismatch("[Dispatcher::add<TEventData>] Delegate signatures is not matched with method signature! ", *stored);
        return;
    }
    auto& list = static_cast<HandlerList<T>&>(*stored);
    if (_dispatchDepth == 0) {
        list.append(handler);
        map.markChanged();
        return;
    }
    auto grown = std::make_unique<HandlerList<T>>(list);
    grown->append(handler);
    retire(map.replace(listener, std::move(grown)));
}

template <class T>
void Dispatcher::remove(std::string_view eventName, const ListenerKey& listener, const EventHandler<T>& handler) {
    auto entry = _listeners.find(eventName);
    if (entry == _listeners.end()) return;
    ListenerMap& map = *entry->second;
    if (HandlerListBase* stored = map.find(listener)) {
        if (!boundTo<T>(*stored)) {
            logMismatch("[Dispatcher::remove<TEventData>] Delegate signatures is not matched with method signature! ", *stored);
        } else {
            auto& list = static_cast<HandlerList<T>&>(*stored);
            if (list.contains(handler)) {
                if (list.size() == 1) {
                    eraseKey(entry, listener);
                    return;
                }
                if (_dispatchDepth == 0) {
                    list.removeLast(handler);
                    map.markChanged();
                } else {
                    auto shrunk = std::make_unique<HandlerList<T>>(list);
                    shrunk->removeLast(handler);
                    retire(map.replace(listener, std::move(shrunk)));
                }
            }
        }
    }
}

// ---------------------------------------------------------------- delivery

template <class T>
void Dispatcher::dispatch(engine::Object* sender, Event<T>& eventData, bool localPropagation) {
    ListenerMap* map = findMap(eventData.eventName());
    if (!map) return;
    DispatchScope running(*this);
    if (localPropagation) {
        HandlerListBase* stored = map->find(ListenerKey(sender));
        if (!stored) return;
        if (boundTo<T>(*stored)) static_cast<HandlerList<T>*>(stored)->invoke(sender, eventData);
        else logMismatch("[Dispatcher::dispatch] Delegate signatures is not matched with method signature! ", *stored);
        return;
    }
    std::unique_ptr<DispatchPlan> replaced;
    const DispatchPlan& plan = map->plan(_dispatchDepth > 1, replaced);
    if (replaced) retire(std::move(replaced));
    // A plan is never changed while it is walked, so its arrays can be held by pointer across the calls.
    const DispatchPlan::Segment* segment = plan.segments.data();
    const DispatchPlan::Segment* const lastSegment = segment + plan.segments.size();
    const detail::HandlerCore* const handlers = plan.handlers.data();
    const std::uint64_t planVersion = plan.version;
    if (plan.uniformDataType == HandlerListBase::dataTypeOf<T>()) {
        // Every key holds handlers of this type: walk them as one run, and look for a change only after a
        // call, since only a handler can make one. After a change the rest of that key's handlers still
        // run from the plan, and the keys after it are read as they are now.
        const detail::HandlerCore* handler = handlers;
        const detail::HandlerCore* const last = handlers + plan.handlers.size();
        for (; handler != last; ++handler) {
            if (handler->targetAlive())
                reinterpret_cast<typename EventHandler<T>::Thunk>(handler->thunk)(handler->target, sender, eventData);
            if (map->version() != planVersion) break;
        }
        if (handler == last) return;
        const auto position = static_cast<std::uint32_t>(handler - handlers);
        while (segment->end <= position) {
            ++segment;
            // The segments cover the plan's handlers end to end; the one that ran lies in one of them.
            BL_ASSERT(segment != lastSegment, "the handler that changed the map lies in no segment of the plan");
        }
        for (++handler; handler != handlers + segment->end; ++handler)
            if (handler->targetAlive())
                reinterpret_cast<typename EventHandler<T>::Thunk>(handler->thunk)(handler->target, sender, eventData);
        ++segment;
    }
    for (; segment != lastSegment; ++segment) {
        if (map->version() == planVersion) {
            // Nothing changed since the plan was made: the segment is the key's list.
            if (segment->dataType == HandlerListBase::dataTypeOf<T>()) {
                // Plans hold bound handlers only, so the liveness check is all that stands before the call.
                const detail::HandlerCore* handler = handlers + segment->begin;
                const detail::HandlerCore* const last = handlers + segment->end;
                for (; handler != last; ++handler)
                    if (handler->targetAlive())
                        reinterpret_cast<typename EventHandler<T>::Thunk>(handler->thunk)(handler->target, sender, eventData);
            } else {
                logMismatch("[Dispatcher::dispatch] Delegate signatures is not matched with method signature! ", *segment->list);
            }
            continue;
        }
        // The registry changed during this dispatch: read the key's list as it is now, if the key is still there.
        HandlerListBase* stored = map->find(segment->key);
        if (!stored) continue;
        if (boundTo<T>(*stored)) static_cast<HandlerList<T>*>(stored)->invoke(sender, eventData);
        else logMismatch("[Dispatcher::dispatch] Delegate signatures is not matched with method signature! ", *stored);
    }
}

template <class T>
void Dispatcher::propagate(engine::GameObject* sender, Event<T>& eventData) {
    if (!sender) return;
    ListenerMap* map = findMap(eventData.eventName());
    if (!map) return;
    DispatchScope running(*this);
    const engine::Ref<engine::GameObject> senderRef(sender);
    if (HandlerListBase* stored = map->find(ListenerKey(sender))) {
        if (!boundTo<T>(*stored)) {
            logMismatch("[Dispatcher::propagate] Delegate signatures is not matched with method signature! ", *stored);
            return;
        }
        static_cast<HandlerList<T>*>(stored)->invoke(sender, eventData);
        if (eventData.stopPropagate() || !senderRef) return;
    }
    if (engine::GameObject* parent = sender->parentObject()) propagateRecursively(sender, *map, parent, eventData);
}

template <class T>
void Dispatcher::propagateRecursively(engine::GameObject* sender, ListenerMap& innerDict, engine::GameObject* listener,
                                      Event<T>& eventData) {
    const engine::Ref<engine::GameObject> listenerRef(listener);
    HandlerListBase* stored = innerDict.find(ListenerKey(listener));
    // An ancestor registered with another data type is passed over without a word.
    if (stored && boundTo<T>(*stored)) {
        static_cast<HandlerList<T>*>(stored)->invoke(sender, eventData);
        if (eventData.stopPropagate()) return;
    }
    // A handler may have destroyed the ancestor; then the path ends here.
    if (!listenerRef) return;
    if (engine::GameObject* parent = listener->parentObject()) propagateRecursively(sender, innerDict, parent, eventData);
}

}  // namespace Tovik
