#pragma once
// Runs a task when asked, at most once per interval of game time. The last run starts at -1 s, so the
// first request runs once the game time reaches interval - 1.
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class Component;
}

class TaskInterval {
public:
    static constexpr double NEVER_RUN = -1.0;

    TaskInterval(engine::Component& owner, float interval, std::function<void()> task);

    // Runs the task and returns true when a whole interval has passed since the last run.
    bool requestTaskExecution();

    float interval() const { return _interval; }
    double lastRunTime() const { return _lastRunTime; }

private:
    engine::Ref<engine::Component> _owner;
    float _interval;
    std::function<void()> _task;
    double _lastRunTime = NEVER_RUN;
};
