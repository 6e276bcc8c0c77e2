#pragma once
// A handler is a thunk made for one method, the object it is bound to, and that object's id.
// Two handlers are equal when they bind the same method of the same object, so a handler built afresh
// at removal finds the one built at registration. A handler whose target object (a component, say) has
// been destroyed is never called.
//
//   auto h = Tovik::EventHandler<float>::bind<&Hud::onProgress>(hud);   // void Hud::onProgress(engine::Object*, Tovik::Event<float>&)
#include "framework/core/Event.h"

#include "engine/core/Object.h"

#include <functional>
#include <type_traits>

namespace Tovik {

namespace detail {

// One distinct address per bound function: the identity of a handler's method.
template <auto Function> inline constexpr char functionIdentity = 0;

// The untyped part of a handler, so lists of every data type share one layout.
struct HandlerCore {
    using ErasedThunk = void (*)();
    ErasedThunk thunk = nullptr;  // cast back to EventHandler<T>::Thunk before the call
    const void* function = nullptr;
    void* target = nullptr;
    engine::ObjectId targetId;  // invalid for targets that are no engine objects

    // False once the target object is destroyed; targets that are no engine objects always count as alive.
    bool targetAlive() const { return !targetId.valid() || engine::Object::alive(targetId); }

    friend bool operator==(const HandlerCore& a, const HandlerCore& b) {
        return a.function == b.function && a.target == b.target && a.targetId == b.targetId;
    }
};

}  // namespace detail

template <class T>
class EventHandler {
public:
    using Thunk = void (*)(void* target, engine::Object* sender, Event<T>& eventData);

    EventHandler() = default;

    // A member function of `target`, taking (engine::Object* sender, Event<T>& eventData).
    template <auto Method, class Target>
    static EventHandler bind(Target& target) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>, "bind<&Class::method>(object) takes a member function");
        EventHandler h;
        h._core.thunk = reinterpret_cast<detail::HandlerCore::ErasedThunk>(&callMember<Method, Target>);
        h._core.function = &detail::functionIdentity<Method>;
        h._core.target = const_cast<void*>(static_cast<const void*>(&target));
        if constexpr (std::is_base_of_v<engine::Object, Target>)
            h._core.targetId = static_cast<const engine::Object&>(target).instanceId();
        return h;
    }

    // A free or static function taking (engine::Object* sender, Event<T>& eventData).
    template <auto Function>
    static EventHandler bind() {
        EventHandler h;
        h._core.thunk = reinterpret_cast<detail::HandlerCore::ErasedThunk>(&callFree<Function>);
        h._core.function = &detail::functionIdentity<Function>;
        return h;
    }

    bool bound() const { return _core.thunk != nullptr; }
    bool targetAlive() const { return _core.targetAlive(); }

    void operator()(engine::Object* sender, Event<T>& eventData) const { call(_core, sender, eventData); }

    // Calls a handler of this data type unless it is unbound or its target is gone.
    static void call(const detail::HandlerCore& core, engine::Object* sender, Event<T>& eventData) {
        if (core.thunk && core.targetAlive()) reinterpret_cast<Thunk>(core.thunk)(core.target, sender, eventData);
    }

    const detail::HandlerCore& core() const { return _core; }

    friend bool operator==(const EventHandler& a, const EventHandler& b) { return a._core == b._core; }

private:
    template <auto Method, class Target>
    static void callMember(void* target, engine::Object* sender, Event<T>& eventData) {
        std::invoke(Method, static_cast<Target*>(target), sender, eventData);
    }
    template <auto Function>
    static void callFree(void*, engine::Object* sender, Event<T>& eventData) {
        std::invoke(Function, sender, eventData);
    }

    detail::HandlerCore _core;
};

}  // namespace Tovik
