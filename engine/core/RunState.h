#pragma once
// What lives for one run: made with the World and gone with it, so that a new World (a fresh start,
// every test) begins clean in one step and nothing of one run leaks into the next.
//
// It holds the object registry and one value of each type that somebody keeps for the run: the
// singletons' slots, the platform stand-ins' state, the game's class-wide state. A value is made,
// default-constructed, the first time it is asked for, and destroyed with the run, last made first.
//
//   struct ScreenState { int width = 1280; int height = 720; };
//   engine::RunState::current().get<ScreenState>().width = 540;
//
// A class-wide variable that must read as one value per run is a RunValue (engine/core/RunValue.h).
#include "engine/core/ObjectRegistry.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class RunState {
public:
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The current world's run; throws when no world exists.
    static RunState& current();
    // The current world's run, or null outside a world.
    static RunState* find();

    detail::ObjectRegistry& objects() { return _objects; }

    // The run's value of type T, made on first use.
    template <class T> T& get() { return valueAt<T>(keyOf<T>()); }
    // The value under a key from newKey(), made on first use by `make` (a `T*()` callable).
    template <class T, class Make> T& valueAt(std::size_t key, Make&& make);
    template <class T> T& valueAt(std::size_t key) {
        return valueAt<T>(key, [] { return new T(); });
    }

    // A key no other value uses, for the life of the process.
    static std::size_t newKey();

private:
    struct Value {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    template <class T> static std::size_t keyOf() {
        static const std::size_t key = newKey();
        return key;
    }
    Value& slot(std::size_t key);

    detail::ObjectRegistry _objects;
    std::vector<Value> _values;          // indexed by key
    std::vector<std::size_t> _madeOrder; // keys, in the order their values were made
};

template <class T, class Make> T& RunState::valueAt(std::size_t key, Make&& make) {
    if (key < _values.size() && _values[key].object) return *static_cast<T*>(_values[key].object);
    T* made = make();
    Value& value = slot(key);
    value.object = made;
    value.destroy = [](void* p) { delete static_cast<T*>(p); };
    _madeOrder.push_back(key);
    return *made;
}

}  // namespace engine
