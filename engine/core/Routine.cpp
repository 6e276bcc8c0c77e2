/*
 * Turns each kind of co_await into a record in the coroutine's promise and then suspends. Nothing
 * is scheduled here: RoutineScheduler reads the wait kind and its data later to decide when to
 * resume, so these functions need a current World.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

bool RoutineHandle::running() const { return World::exists() && World::current().routines().running(*this); }

namespace {
std::uint64_t frameNow() { return World::current().timeState().frameCount; }
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = Wait::Frame;
    suspendFrame = frameNow();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait = Wait::EndOfFrame;
    suspendFrame = frameNow();
    // The serial tells a wait begun before the end-of-frame phase from one begun during it, which
    // the frame number can't.
    suspendEndSerial = World::current().routines().endOfFrameSerial();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    const TimeState& t = World::current().timeState();
    wait = w.unscaled ? Wait::UnscaledTime : Wait::ScaledTime;
    // With t.time at 12.0, seconds(0.5f) gives 12.5, compared later against the same clock.
    resumeAt = (w.unscaled ? t.unscaledTime : t.time) + w.seconds;
    suspendFrame = frameNow();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Condition;
    condition = std::move(w.condition);
    suspendFrame = frameNow();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle h) {
    wait = Wait::Routine;
    awaitedRoutine = h.id();
    suspendFrame = frameNow();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    // The child starts once this routine has suspended; the temporary lives until we resume.
    wait = Wait::Routine;
    // The pointer stays good because the temporary sits in this suspended coroutine's frame.
    pendingChild = &child;
    suspendFrame = frameNow();
    return {};
}

}  // namespace engine
