#pragma once
// A component: behaviour attached to a GameObject, called by the engine through its lifecycle.
//   awake -> onEnable -> start (first frame) -> update / fixedUpdate / lateUpdate -> onDisable -> onDestroy
// Every concrete component writes BL_COMPONENT(ClassName) in its body: it gives the copy used by
// instantiate and the type name used by content files.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

namespace detail {
// Deduces C from a pointer to a member function taking nothing; picks that overload out of a set.
template <class C> C* declaringClass(void (C::*)()) { return nullptr; }
}  // namespace detail

// Which of the per-frame callbacks a component's class overrides (a bit each); the world calls only those.
enum FrameCallback : std::uint8_t { FIXED_UPDATE = 1, UPDATE = 2, LATE_UPDATE = 4, ALL_FRAME_CALLBACKS = 7 };

#define BL_COMPONENT(ClassName)                                                                      \
public:                                                                                             \
    static constexpr std::string_view staticTypeName() { return #ClassName; }                       \
    std::string_view typeName() const override { return #ClassName; }                               \
    std::unique_ptr<::engine::Component> clone() const override { return std::make_unique<ClassName>(*this); } \
    std::uint8_t frameCallbacks() const override {                                                  \
        /* The class that declares the callback nearest to ClassName: Component's means no override. */ \
        using ::engine::detail::declaringClass;                                                     \
        using Base = ::engine::Component*;                                                          \
        return static_cast<std::uint8_t>(                                                           \
            (std::is_same_v<decltype(declaringClass(&ClassName::fixedUpdate)), Base> ? 0 : ::engine::FIXED_UPDATE) | \
            (std::is_same_v<decltype(declaringClass(&ClassName::update)), Base> ? 0 : ::engine::UPDATE) | \
            (std::is_same_v<decltype(declaringClass(&ClassName::lateUpdate)), Base> ? 0 : ::engine::LATE_UPDATE)); \
    }                                                                                               \
                                                                                                    \
private:

class Component : public Object {
public:
    Component() = default;
    // Copies the settings (enabled flag and whatever the derived class holds), never the runtime state.
    Component(const Component& other);
    ~Component() override;

    virtual std::string_view typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    GameObject& gameObject() const { return *_gameObject; }
    bool attached() const { return _gameObject != nullptr; }  // false only for a component made outside any object
    Transform& transform() const;  // inline in GameObject.h
    std::string name() const override;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, and onEnable has run.
    bool isActiveAndEnabled() const { return _activeAndEnabled; }

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Routines run until they finish, are stopped, or their object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // ---- lifecycle, overridden by behaviours ----
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*hasFocus*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

    // Whether the engine calls update/fixedUpdate/lateUpdate at all; data-only components say no.
    virtual bool wantsFrameCallbacks() const { return true; }
    // The FrameCallback bits of the callbacks this class overrides (BL_COMPONENT fills it in).
    virtual std::uint8_t frameCallbacks() const { return ALL_FRAME_CALLBACKS; }

    // A dense number for this component's concrete type (1, 2, ...), the same for every instance of it.
    std::uint32_t typeSlot() const;

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* _gameObject = nullptr;  // the owner outlives its components
    bool _enabled = true;
    bool _awoken = false;
    bool _activeAndEnabled = false;
    bool _started = false;
    bool _startQueued = false;
    // Slots in the world's per-frame lists (fixed update, update, late update), -1 where absent.
    int _frameSlots[3] = {-1, -1, -1};
    mutable std::uint32_t _typeSlot = 0;  // 0 until first asked
    std::vector<std::uint64_t> _routines;
};

namespace detail {

// Numbers concrete types in the order they are first seen.
std::uint32_t typeSlotOf(const std::type_info& type);

// Per target type: whether each concrete type (by slot) converts to it; 0 not yet known, 1 yes, -1 no.
// Lookups happen on the game thread only, like every other object operation.
template <class T> struct ConvertsTo {
    static inline std::vector<std::int8_t> known;
};

template <class T>
concept StaticallyCastable = requires(Component* c) { static_cast<T*>(c); };

}  // namespace detail

inline std::uint32_t Component::typeSlot() const {
    if (_typeSlot == 0) _typeSlot = detail::typeSlotOf(typeid(*this));
    return _typeSlot;
}

// dynamic_cast<T*>(c) with the answer remembered per concrete type: a component search asks it for
// every component it passes, and a failing dynamic_cast walks the whole class tree.
template <class T> T* componentCast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        const std::uint32_t slot = c->typeSlot();
        auto& known = detail::ConvertsTo<T>::known;
        if (slot < known.size() && known[slot] != 0) {
            if (known[slot] < 0) return nullptr;
            if constexpr (detail::StaticallyCastable<T>) return static_cast<T*>(c);
            else return dynamic_cast<T*>(c);
        }
        T* t = dynamic_cast<T*>(c);
        if (slot >= known.size()) known.resize(slot + 1, 0);
        known[slot] = t ? 1 : -1;
        return t;
    }
}

}  // namespace engine

// GameObject.h completes the component lookups declared above.
#include "engine/core/GameObject.h"
