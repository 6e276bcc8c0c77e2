/*
 * Repeats a task from a routine on the owner component: activate() starts loop(), which polls the
 * game clock, and deactivate() or the destructor stops it. _lastRunTime survives a stop, so time
 * spent inactive counts towards the interval.
 */
#include "game/helpers/TaskRepeater.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <stdexcept>

TaskRepeater::TaskRepeater(engine::Component& owner, float interval, std::function<void()> task)
    : _owner(owner), _interval(interval), _task(std::move(task)), _lastRunTime(engine::Time::time()) {
    if (!_task) throw std::invalid_argument("[TaskRepeater::TaskRepeater] No task given; pass the function to run.");
}

// The routine reads this object's members, so it has to stop before they go.
TaskRepeater::~TaskRepeater() { deactivate(); }

void TaskRepeater::activate() {
    if (active()) return;
    engine::Component* owner = _owner.get();
    if (!owner) throw std::logic_error("[TaskRepeater::activate] The owner component is gone; make the repeater on a live component.");
    _active = true;
    _routine = owner->startRoutine(loop());
    // An inactive owner cannot run routines (it logs why): nothing is repeating then.
    if (!_routine.valid()) _active = false;
}

bool TaskRepeater::active() const { return _active && _routine.running(); }

void TaskRepeater::deactivate() {
    if (!_active) return;
    _active = false;
    if (engine::Component* owner = _owner.get()) owner->stopRoutine(_routine);
    _routine = {};
}

engine::Routine TaskRepeater::loop() {
    while (true) {
        // A task that deactivates and reactivates the repeater starts a second loop() from inside
        // _task(); _busy keeps that one from running the task again.
        if (!_busy && engine::Time::time() - _lastRunTime >= _interval) {
            _busy = true;
            _task();
            _busy = false;
            _lastRunTime = engine::Time::time();
        }
        co_await engine::seconds(UPDATE_FREQUENCY);
    }
}
