#include "engine/core/RunState.h"

#include "engine/core/World.h"

#include <atomic>

namespace engine {

RunState::RunState() = default;

RunState::~RunState() {
    // Last made first: a value made while another was being used may depend on it.
    for (auto it = _madeOrder.rbegin(); it != _madeOrder.rend(); ++it) {
        Value& value = _values[*it];
        value.destroy(value.object);
        value.object = nullptr;
    }
}

RunState& RunState::current() { return World::current().runState(); }

RunState* RunState::find() { return World::exists() ? &World::current().runState() : nullptr; }

std::size_t RunState::newKey() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

RunState::Value& RunState::slot(std::size_t key) {
    if (key >= _values.size()) _values.resize(key + 1);
    return _values[key];
}

}  // namespace engine
