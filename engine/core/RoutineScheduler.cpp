/*
 * Owns the started coroutines and drives them from two passes per frame, one for end-of-frame
 * waits and one for the other kinds. Each coroutine has a boxed entry found by id; start() runs it
 * to its first wait, resume() carries it on, and due() judges its recorded wait. An entry leaves
 * the map before its frame is destroyed, so an id that is absent means the routine is over. User
 * code may start or stop routines while it runs, hence the copies of id lists and the repeated
 * lookups.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    // Empty the members first: destroying a frame runs destructors, and one that calls stop() then
    // finds no entry.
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
    // The routine is fully registered before its first part runs, so that part can already stop it
    // through its owner.
    owner._routines.push_back(id);
    // Like a call: the routine runs at once up to its first wait.
    resume(id);
    return RoutineHandle(id);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    // An unknown, finished or default handle (id 0, as ids begin at 1) is ignored.
    auto it = _entries.find(handle.id());
    if (it == _entries.end()) return;
    if (it->second->running) it->second->stopRequested = true;  // it is on the stack: end it when it suspends
    else finish(handle.id());
}

void RoutineScheduler::stopAll(Component& owner) {
    // finish() erases from owner._routines, so walk a copy.
    auto ids = owner._routines;
    for (std::uint64_t id : ids) stop(RoutineHandle(id));
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = _entries.find(id);
    if (it == _entries.end()) return;
    auto entry = std::move(it->second);
    _entries.erase(it);
    // The owner may be destroyed already; its Ref then reads null and there is no list to update.
    if (Component* owner = entry->owner.get()) std::erase(owner->_routines, id);
    if (entry->handle) entry->handle.destroy();
}

void RoutineScheduler::end(std::uint64_t id) {
    auto it = _entries.find(id);
    if (it == _entries.end()) return;
    // Read the parent now, since finish() frees the entry.
    std::uint64_t parent = it->second->parent;
    finish(id);
    // The routine that awaits this one goes on at once, as after a call.
    auto p = _entries.find(parent);
    if (p == _entries.end() || p->second->running) return;
    const auto& promise = p->second->handle.promise();
    // The parent may have gone on to another wait, so it is resumed only if it still awaits this
    // very id.
    if (promise.wait == Routine::Wait::Routine && promise.awaitedRoutine == id) resume(parent);
}

bool RoutineScheduler::resume(std::uint64_t id) {
    for (;;) {
        auto it = _entries.find(id);
        if (it == _entries.end()) return false;
        Entry* e = it->second.get();  // entries are boxed: the pointer outlives rehashing
        // The promise lives in the coroutine frame, so neither it nor e may be touched after end()
        // or finish(); each such call below is followed by a return.
        auto& promise = e->handle.promise();
        promise.wait = Routine::Wait::None;
        promise.condition = nullptr;
        e->running = true;
        e->handle.resume();
        e->running = false;
        // A routine that threw also counts as done(), so the error must be looked at first or it
        // would vanish unlogged.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& ex) {
                Log::error(ex.what());
            } catch (...) {
                Log::error("[RoutineScheduler::resume] A routine threw something that is not a std::exception.");
            }
            end(id);
            return false;
        }
        if (e->handle.done()) {
            end(id);
            return false;
        }
        if (e->stopRequested) {
            // finish() rather than end(): a routine awaiting a stopped one isn't resumed from
            // here, but by the frame pass once due() sees the id gone.
            finish(id);
            return false;
        }
        if (!promise.pendingChild) return true;

        // Take the child out of the awaiting frame, because start() needs ownership and the
        // temporary dies when the parent resumes.
        Routine child = std::move(*promise.pendingChild);
        promise.pendingChild = nullptr;
        Component* owner = e->owner.get();
        if (!owner) return true;
        // The child's first part runs on our behalf: a stop aimed at us meanwhile waits until it returns.
        e->running = true;
        RoutineHandle h = start(*owner, std::move(child));
        e->running = false;
        if (e->stopRequested) {
            finish(id);
            return false;
        }
        promise.awaitedRoutine = h.id();
        if (auto c = _entries.find(h.id()); c != _entries.end()) {
            // The parent is set only after start() returns, so a child that ends in its first part
            // can't resume us through end(); the loop does that instead.
            c->second->parent = id;
            return true;
        }
        // The child ended without waiting: like a plain call, go straight on.
    }
}

bool RoutineScheduler::due(const Entry& e, bool endOfFramePhase) const {
    const auto& p = e.handle.promise();
    const TimeState& t = World::current().timeState();
    bool laterFrame = t.frameCount > p.suspendFrame;
    switch (p.wait) {
        case Routine::Wait::None: return laterFrame && !endOfFramePhase;
        case Routine::Wait::Frame: return laterFrame && !endOfFramePhase;
        // If a routine waits at serial 4, the next phase raises it to 5 and resumes it; one that
        // waits during that phase records 5 and needs 6.
        case Routine::Wait::EndOfFrame: return endOfFramePhase && _endSerial > p.suspendEndSerial;
        // The small tolerance keeps rounding in the summed clock from costing an extra frame.
        case Routine::Wait::ScaledTime: return !endOfFramePhase && laterFrame && t.time + 1e-9 >= p.resumeAt;
        case Routine::Wait::UnscaledTime: return !endOfFramePhase && laterFrame && t.unscaledTime + 1e-9 >= p.resumeAt;
        case Routine::Wait::Condition: return !endOfFramePhase && laterFrame && p.condition && p.condition();
        // No later frame is required here. This check also serves routines awaiting a plain
        // handle, which have no parent link for end() to follow.
        case Routine::Wait::Routine: return !endOfFramePhase && !running(RoutineHandle(p.awaitedRoutine));
    }
    return false;
}

void RoutineScheduler::resumeFrameAndTimeWaits() {
    // Routines started while we go wait for their own first due point; iterate a copy kept between frames.
    _pass.assign(_order.begin(), _order.end());
    for (std::uint64_t id : _pass) {
        auto it = _entries.find(id);
        if (it == _entries.end() || it->second->running) continue;
        bool isDue = false;
        try {
            // A WaitUntil predicate runs inside due() and may throw; that ends its own routine and
            // the pass goes on.
            isDue = due(*it->second, false);
        } catch (const std::exception& ex) {
            Log::error(ex.what());
            finish(id);
            continue;
        }
        if (isDue) resume(id);
    }
    // finish() leaves _order alone, so ended ids are swept out once the walk is over.
    std::erase_if(_order, [this](std::uint64_t id) { return _entries.count(id) == 0; });
}

void RoutineScheduler::resumeEndOfFrameWaits() {
    // Routines that begin waiting during this phase wait for the next frame's end.
    ++_endSerial;
    _pass.assign(_order.begin(), _order.end());
    for (std::uint64_t id : _pass) {
        auto it = _entries.find(id);
        if (it == _entries.end() || it->second->running) continue;
        if (it->second->handle.promise().wait == Routine::Wait::EndOfFrame && due(*it->second, true)) resume(id);
    }
    std::erase_if(_order, [this](std::uint64_t id) { return _entries.count(id) == 0; });
}

}  // namespace engine
