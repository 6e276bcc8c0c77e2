#pragma once
// Base of a singleton component that survives scene loads. T is the concrete class:
//   class Dispatcher : public Tovik::SingletonDontDestroy<Dispatcher> { BL_COMPONENT(Dispatcher) ... };
// The first component created takes the slot and its object is kept across loads; a later one is a
// duplicate and destroys itself at once. instance() searches the loaded scenes while the slot is empty
// and returns null, silently, once the application has begun to quit.
#include "framework/core/SingletonSlot.h"
#include "framework/core/TypeName.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <string>

namespace Tovik {

template <class T>
class SingletonDontDestroy : public engine::Component {
public:
    static T* instance() {
        Slot* slot = runSlot();
        if (!slot || slot->isDestroyed) return nullptr;
        if (!slot->instance) {
            slot->instance = engine::findObjectOfType<T>();
            if (engine::findObjectsOfType<T>().size() >= 2)
                engine::Log::error(
                    "[Singleton] Something went really wrong  - there should never be more then 1 singletion! Reopening the "
                    "scene might fix it. Thread: " +
                    engine::Application::currentThreadName());
        }
        return slot->instance.get();
    }

protected:
    // Creation: take the slot and keep the object across loads, or go away as a duplicate.
    void awake() override {
        const std::string name(TypeName<T>::value());
        T* self = dynamic_cast<T*>(this);
        // A lookup that ran before this callback may have put this very component in the slot: it stays.
        Slot& slot = liveSlot();
        if (!slot.instance || slot.instance.get() == self) {
            if (!slot.instance) slot.instance = getComponent<T>();
            engine::dontDestroyOnLoad(gameObject());
            engine::Log::info("[" + name + "::Awake] SingletonDontDestroy object initialized.");
            return;
        }
        engine::Log::info("[" + name + "::Awake] '" + name +
                          "' already created! GameObject has other components, so just destroying newly created component.");
        engine::destroyImmediate(*this);
    }
    void onApplicationQuit() override { liveSlot().isDestroyed = true; }
    // Derived classes that override it call this one.
    void onDestroy() override {}

private:
    using Slot = detail::SingletonSlot<T>;
    static Slot* runSlot() { return Slot::find(); }
    static Slot& liveSlot() { return Slot::live(); }
};

}  // namespace Tovik
