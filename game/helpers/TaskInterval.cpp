/*
 * Gates a task by game time: a request sooner than the interval after the last run does nothing.
 */
#include "game/helpers/TaskInterval.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <stdexcept>

TaskInterval::TaskInterval(engine::Component& owner, float interval, std::function<void()> task)
    : _owner(owner), _interval(interval), _task(std::move(task)) {
    if (!_task) throw std::invalid_argument("[TaskInterval::TaskInterval] No task given; pass the function to run.");
}

bool TaskInterval::requestTaskExecution() {
    const double now = engine::Time::time();
    if (now - _lastRunTime < _interval) return false;
    _task();
    // Stamped after the task returns, so a task that throws does not use up the interval.
    _lastRunTime = now;
    return true;
}
