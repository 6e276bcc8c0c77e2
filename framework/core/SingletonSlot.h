#pragma once
// The slot of a singleton of type T, which belongs to the run, not the process: every new World starts
// with an empty one. Shared by BaseSingleton and SingletonDontDestroy.
#include "engine/core/Assert.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"

namespace Tovik::detail {

template <class T>
struct SingletonSlot {
    engine::Ref<T> instance;
    bool isDestroyed = false;

    // The current run's slot, or null outside a world.
    static SingletonSlot* find() {
        engine::RunState* run = engine::RunState::find();
        return run ? &run->get<SingletonSlot>() : nullptr;
    }
    // For the singleton's own callbacks: a component only ever runs inside a world.
    static SingletonSlot& live() {
        SingletonSlot* slot = find();
        BL_ASSERT(slot, "a singleton's callback ran outside a world");
        return *slot;
    }
};

}  // namespace Tovik::detail
