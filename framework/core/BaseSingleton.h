#pragma once
// Base of a scene-scoped singleton component. T is the concrete class:
//   class GameManager : public Tovik::BaseSingleton<GameManager> { BL_COMPONENT(GameManager) ... };
// The first component created takes the slot; a later one is a duplicate and destroys itself at once.
// instance() searches the loaded scenes while the slot is empty (a destroyed instance counts as empty),
// says so when nothing is found, and returns null with a warning once the application has begun to quit.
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
class BaseSingleton : public engine::Component {
public:
    static T* instance() {
        Slot* slot = runSlot();
        if (slot && slot->isDestroyed) {
            engine::Log::warning("[Singleton] Instance '" + qualifiedTypeName<T>() + "' already destroyed. Returning null.");
            return nullptr;
        }
        if (!slot || !slot->instance) {
            if (slot) slot->instance = engine::findObjectOfType<T>();
            if (!slot || !slot->instance) engine::Log::info(qualifiedTypeName<T>() + " singleton object is not instantiated yet.");
            if (slot && engine::findObjectsOfType<T>().size() >= 2)
                engine::Log::error(
                    "[Singleton] Something went really wrong - there should never be more then 1 singletion! Reopening the "
                    "scene might fix it. Thread: " +
                    engine::Application::currentThreadName());
        }
        return slot ? slot->instance.get() : nullptr;
    }

protected:
    // Creation: take the slot, or go away as a duplicate.
    void awake() override {
        const std::string name(TypeName<T>::value());
        T* self = dynamic_cast<T*>(this);
        // A lookup that ran before this callback may have put this very component in the slot: it stays.
        Slot& slot = liveSlot();
        if (!slot.instance || slot.instance.get() == self) {
            if (!slot.instance) slot.instance = getComponent<T>();
            engine::Log::info("[" + name + "::Awake] BaseSingleton object initialized.");
            return;
        }
        engine::Log::info("[" + name + "::Awake] '" + name +
                          "' already created! GameObject has other components, so just destroying newly created component.");
        engine::destroyImmediate(*this);
    }
    void onApplicationQuit() override { liveSlot().isDestroyed = true; }

private:
    using Slot = detail::SingletonSlot<T>;
    static Slot* runSlot() { return Slot::find(); }
    static Slot& liveSlot() { return Slot::live(); }
};

}  // namespace Tovik
