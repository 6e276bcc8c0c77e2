#pragma once
// Keeps the running routines and resumes them at their points of the frame.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(Component& owner);
    bool running(RoutineHandle handle) const { return _entries.count(handle.id()) != 0; }
    std::size_t count() const { return _entries.size(); }
    std::uint64_t endOfFrameSerial() const { return _endSerial; }

    // The frame loop's two resume points.
    void resumeFrameAndTimeWaits();
    void resumeEndOfFrameWaits();
    void clear();

private:
    struct Entry {
        std::uint64_t id;
        Ref<Component> owner;
        std::coroutine_handle<Routine::promise_type> handle;
        bool running = false;
        bool stopRequested = false;
        std::uint64_t parent = 0;  // the routine that awaits this one with co_await, if any
    };

    // Resumes one routine until it suspends or ends; returns false once it is gone.
    bool resume(std::uint64_t id);
    bool due(const Entry& e, bool endOfFramePhase) const;
    void finish(std::uint64_t id);
    // A routine ran to its end (or failed): finishes it and resumes the routine awaiting it.
    void end(std::uint64_t id);

    std::unordered_map<std::uint64_t, std::unique_ptr<Entry>> _entries;
    std::vector<std::uint64_t> _order;  // start order, so resumption is deterministic
    std::vector<std::uint64_t> _pass;   // the ids one resume pass walks
    std::uint64_t _nextId = 1;
    std::uint64_t _endSerial = 0;
};

}  // namespace engine
