#pragma once
// A list of callbacks with connection ids; emission runs over a copy so callbacks may connect or disconnect.
#include "engine/core/Log.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    int connect(Callback callback) {
        int id = _nextId++;
        _slots.emplace_back(id, std::move(callback));
        return id;
    }
    void disconnect(int id) {
        std::erase_if(_slots, [id](const auto& s) { return s.first == id; });
    }
    void emit(Args... args) const {
        if (_slots.empty()) return;
        auto slots = _slots;
        for (auto& [id, cb] : slots)
            if (connected(id)) cb(args...);
    }
    // Like emit, but a callback that throws ends only itself: the error goes to the log and the rest still run.
    void emitGuarded(Args... args) const {
        if (_slots.empty()) return;
        auto slots = _slots;
        for (auto& [id, cb] : slots) {
            if (!connected(id)) continue;
            try {
                cb(args...);
            } catch (const std::exception& e) {
                Log::error(e.what());
            } catch (...) {
                Log::error("[Signal::emitGuarded] A listener threw something that is not a std::exception.");
            }
        }
    }
    bool connected(int id) const {
        for (const auto& s : _slots)
            if (s.first == id) return true;
        return false;
    }
    std::size_t size() const { return _slots.size(); }
    void clear() { _slots.clear(); }

private:
    int _nextId = 1;
    std::vector<std::pair<int, Callback>> _slots;
};

}  // namespace engine
