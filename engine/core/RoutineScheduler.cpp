#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    auto entries = std::move(_entries);
    _entries.clear();
    _order.clear();
    for (auto& [id, e] : entries)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    auto handle = routine.release();
    if (!handle) return {};
    std::uint64_t id = _nextId++;
    auto entry = std::make_unique<Entry>();
    entry->id = id;
    entry->owner = Ref<Component>(owner);
    entry->handle = handle;
    _entries.emplace(id, std::move(entry));
    _order.push_back(id);
    owner._routines.push_back(id);
    // Like a call: the routine runs at once up to its first wait.
    resume(id);
    return RoutineHandle(id);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    auto it = _entries.find(handle.id());
    if (it == _entries.end()) return;
    if (it->second->running) it->second->stopRequested = true;  // it is on the stack: end it when it suspends
    else finish(handle.id());
}

void RoutineScheduler::stopAll(Component& owner) {
    auto ids = owner._routines;
    for (std::uint64_t id : ids) stop(RoutineHandle(id));
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = _entries.find(id);
    if (it == _entries.end()) return;
    auto entry = std::move(it->second);
    _entries.erase(it);
    if (Component* owner = entry->owner.get()) std::erase(owner->_routines, id);
    if (entry->handle) entry->handle.destroy();
}

bool RoutineScheduler::resume(std::uint64_t id) {
    auto it = _entries.find(id);
    if (it == _entries.end()) return false;
    Entry* e = it->second.get();
    auto& promise = e->handle.promise();
    promise.wait = Routine::Wait::None;
    promise.condition = nullptr;
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            Log::error(ex.what());
        } catch (...) {
            Log::error("[RoutineScheduler::resume] A routine threw something that is not a std::exception.");
        }
        finish(id);
        return false;
    }
    if (e->handle.done() || e->stopRequested) {
        finish(id);
        return false;
    }
    if (promise.pendingChild) {
        Routine child = std::move(*promise.pendingChild);
        promise.pendingChild = nullptr;
        Component* owner = e->owner.get();
        if (owner) promise.awaitedRoutine = start(*owner, std::move(child)).id();
    }
    return true;
}

bool RoutineScheduler::due(const Entry& e, bool endOfFramePhase) const {
    const auto& p = e.handle.promise();
    const TimeState& t = World::current().timeState();
    bool laterFrame = t.frameCount > p.suspendFrame;
    switch (p.wait) {
        case Routine::Wait::None: return laterFrame && !endOfFramePhase;
        case Routine::Wait::Frame: return laterFrame && !endOfFramePhase;
        case Routine::Wait::EndOfFrame: return endOfFramePhase && _endSerial > p.suspendEndSerial;
        case Routine::Wait::ScaledTime: return !endOfFramePhase && laterFrame && t.time + 1e-9 >= p.resumeAt;
        case Routine::Wait::UnscaledTime: return !endOfFramePhase && laterFrame && t.unscaledTime + 1e-9 >= p.resumeAt;
        case Routine::Wait::Condition: return !endOfFramePhase && laterFrame && p.condition && p.condition();
        case Routine::Wait::Routine: return !endOfFramePhase && !running(RoutineHandle(p.awaitedRoutine));
    }
    return false;
}

void RoutineScheduler::resumeFrameAndTimeWaits() {
    auto ids = _order;
    for (std::uint64_t id : ids) {
        auto it = _entries.find(id);
        if (it == _entries.end() || it->second->running) continue;
        bool isDue = false;
        try {
            isDue = due(*it->second, false);
        } catch (const std::exception& ex) {
            Log::error(ex.what());
            finish(id);
            continue;
        }
        if (isDue) resume(id);
    }
    std::erase_if(_order, [this](std::uint64_t id) { return _entries.count(id) == 0; });
}

void RoutineScheduler::resumeEndOfFrameWaits() {
    // Routines that begin waiting during this phase wait for the next frame's end.
    ++_endSerial;
    auto ids = _order;
    for (std::uint64_t id : ids) {
        auto it = _entries.find(id);
        if (it == _entries.end() || it->second->running) continue;
        if (it->second->handle.promise().wait == Routine::Wait::EndOfFrame && due(*it->second, true)) resume(id);
    }
    std::erase_if(_order, [this](std::uint64_t id) { return _entries.count(id) == 0; });
}

}  // namespace engine
