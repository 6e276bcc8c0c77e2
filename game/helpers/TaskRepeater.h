#pragma once
// Runs a task over and over, at most once per interval of game time, from a routine on its owner that
// checks every UPDATE_FREQUENCY seconds: a run may start up to that much late. It starts inactive;
// the first check comes at once on activate(). The owner's routines end with the owner (deactivated
// or destroyed); so does the repeater's when the repeater goes first.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>

namespace engine {
class Component;
}

class TaskRepeater {
public:
    static constexpr float UPDATE_FREQUENCY = 0.2f;  // seconds between checks

    // The last run counts from now, so the first run comes one interval after construction.
    TaskRepeater(engine::Component& owner, float interval, std::function<void()> task);
    ~TaskRepeater();
    // The owner's routine holds this object: it must not move.
    TaskRepeater(const TaskRepeater&) = delete;
    TaskRepeater& operator=(const TaskRepeater&) = delete;

    void activate();
    void deactivate();
    // Activated and its routine still going: a routine that ended with its owner's deactivation can be
    // activated again.
    bool active() const;

    float frequency() const { return _interval; }  // the interval, seconds
    void setFrequency(float interval) { _interval = interval; }
    double lastRunTime() const { return _lastRunTime; }

private:
    engine::Routine loop();

    engine::Ref<engine::Component> _owner;
    float _interval;
    std::function<void()> _task;
    double _lastRunTime;
    bool _active = false;
    bool _busy = false;
    engine::RoutineHandle _routine;
};
