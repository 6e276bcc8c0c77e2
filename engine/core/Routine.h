#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//   Routine blink() { while (true) { flip(); co_await engine::seconds(0.5f); } }
//   auto handle = startRoutine(blink());
// Waits: nextFrame(), endOfFrame(), seconds(s) on scaled time, unscaledSeconds(s), until(predicate),
// and another routine (co_await child() runs it to its end first).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t id() const { return _id; }
    bool valid() const { return _id != 0; }
    // Still scheduled (neither finished nor stopped).
    bool running() const;
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t _id = 0;
};

struct WaitFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    float seconds;
    bool unscaled;
};
struct WaitUntil {
    std::function<bool()> condition;
};

inline WaitFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
inline WaitSeconds seconds(float s) { return {s, false}; }
inline WaitSeconds unscaledSeconds(float s) { return {s, true}; }
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

class Routine {
public:
    enum class Wait { None, Frame, EndOfFrame, ScaledTime, UnscaledTime, Condition, Routine };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0.0;           // for the time waits
        std::uint64_t suspendFrame = 0;  // frame waits resume in a later frame
        std::uint64_t suspendEndSerial = 0;
        std::function<bool()> condition;
        std::uint64_t awaitedRoutine = 0;
        Routine* pendingChild = nullptr;  // a child routine to start when we suspend
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(WaitEndOfFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(RoutineHandle h);
        std::suspend_always await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    void reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    std::coroutine_handle<promise_type> _handle;
};

}  // namespace engine
