/*
 * Keeps tweens and delayed calls in reusable records and drives their callbacks once per frame.
 * acquire moves a slot from _free to _active as Running, step or killRecord turns it Over through
 * finish, and compactIfIdle later empties it and hands it back to _free. Callbacks may re-enter
 * the engine, so _busy stays above zero while they run and holds back that release. running checks
 * an id against slot, serial and state, so an outdated id finds nothing.
 */
#include "engine/tween/TweenEngine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Frame deltas are floats: n frames of 1/n s must end a 1 s tween on frame n, not n + 1.
constexpr double END_TOLERANCE = 1e-6;

// Records are two cache lines each; fetching a few ahead hides the memory latency of the walk.
constexpr std::size_t PREFETCH_AHEAD = 8;

// Unique for the whole run, across worlds, so that a kept id never names someone else's tween.
std::uint32_t g_nextSerial = 1;

std::uint32_t nextSerial() {
    std::uint32_t s = g_nextSerial++;
    // 0 means no tween, so the wrap skips it: after 4294967295 comes 1.
    if (g_nextSerial == 0) g_nextSerial = 1;
    return s;
}

void checkEase(Ease ease, const char* where) {
    if (static_cast<int>(ease) >= easing::COUNT)
        throw std::invalid_argument(std::string("[TweenEngine::") + where + "] Unknown ease value " +
                                    std::to_string(static_cast<int>(ease)) + ".");
}

void checkSeconds(float seconds, const char* where, const char* what) {
    // isfinite also refuses NaN, which the comparison with 0 alone would let through.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        throw std::invalid_argument(std::string("[TweenEngine::") + where + "] The " + what +
                                    " must be a finite number of seconds >= 0; got " + std::to_string(seconds) + ".");
}

// An exception ends the callback only: the advance goes on with the other tweens.
template <class Callback, class... Args>
void invoke(Callback& callback, Args... args) noexcept {
    if (!callback) return;
    try {
        callback(args...);
    } catch (const std::exception& e) {
        Log::error(e.what());
    } catch (...) {
        Log::error("[TweenEngine::advance] A tween callback threw something that is not a std::exception.");
    }
}

}  // namespace

TweenEngine::TweenEngine() = default;
TweenEngine::~TweenEngine() = default;

TweenEngine::Record* TweenEngine::running(TweenId id) {
    // The range check comes first because record() needs an existing block; after that a reused
    // slot fails on the serial and a finished one on the state.
    if (id.serial == 0 || id.slot >= _blocks.size() * BLOCK_SIZE) return nullptr;
    Record& r = record(id.slot);
    return r.serial == id.serial && r.state == State::Running ? &r : nullptr;
}

const TweenEngine::Record* TweenEngine::running(TweenId id) const {
    return const_cast<TweenEngine*>(this)->running(id);
}

TweenId TweenEngine::acquire(Object& owner, Kind kind, float duration) {
    if (owner.isDestroyed())
        throw std::invalid_argument("[TweenEngine::start] The owner '" + owner.name() +
                                    "' is already destroyed; start tweens on a live object.");
    if (_free.empty()) {
        const auto base = static_cast<std::uint32_t>(_blocks.size() * BLOCK_SIZE);
        _blocks.push_back(std::make_unique<Block>());
        _free.reserve(_free.size() + BLOCK_SIZE);
        // The second block has base 256 and pushes 511 down to 256, so back() hands out 256 first.
        for (std::uint32_t i = BLOCK_SIZE; i-- > 0;) _free.push_back(base + i);  // lowest slot first
    }
    const std::uint32_t slot = _free.back();
    _free.pop_back();
    Record& r = record(slot);
    BL_ASSERT(r.state == State::Free,
              "a slot on the free list is still running or over: it was released twice, and two tweens would share it");
    r.elapsed = 0.0;
    r.delay = 0.0f;
    r.duration = duration;
    r.from = 0.0f;
    r.to = 0.0f;
    r.serial = nextSerial();
    r.ease = _defaultEase;
    r.curve = easing::curve(_defaultEase);
    r.kind = kind;
    r.state = State::Running;
    r.unscaled = kind == Kind::Call;
    r.owner = Ref<Object>(owner);
    _active.push_back(slot);
    return {slot, r.serial};
}

TweenId TweenEngine::startTween(Object& owner, float from, float to, float duration, TweenStepCallback onStep) {
    // The checks come before acquire, which already lists the record as Running; a throw after it
    // would leave a tween without a step.
    checkSeconds(duration, "startTween", "duration");
    if (!onStep)
        throw std::invalid_argument("[TweenEngine::startTween] The step callback is empty; a tween needs something to drive.");
    const TweenId id = acquire(owner, Kind::Tween, duration);
    Record& r = record(id.slot);
    r.from = from;
    r.to = to;
    r.onStep = std::move(onStep);
    return id;
}

TweenId TweenEngine::startCall(Object& owner, float seconds, TweenCallback callback) {
    checkSeconds(seconds, "startCall", "wait");
    if (!callback)
        throw std::invalid_argument("[TweenEngine::startCall] The callback is empty; a delayed call needs something to call.");
    const TweenId id = acquire(owner, Kind::Call, seconds);
    // A call has no step callback; step and killRecord run this one as its completion.
    completion(id.slot) = std::move(callback);
    return id;
}

void TweenEngine::setEase(TweenId id, Ease ease) {
    checkEase(ease, "setEase");
    if (Record* r = running(id)) {
        r->ease = ease;
        r->curve = easing::curve(ease);
    }
}

void TweenEngine::setDelay(TweenId id, float seconds) {
    checkSeconds(seconds, "setDelay", "delay");
    // The delay counts from the start, not from now: with 0.5 s elapsed, a delay of 2 holds the
    // tween still for another 1.5 s.
    if (Record* r = running(id)) r->delay = seconds;
}

void TweenEngine::setUnscaled(TweenId id, bool unscaled) {
    if (Record* r = running(id)) r->unscaled = unscaled;
}

void TweenEngine::setOnComplete(TweenId id, TweenCallback onComplete) {
    Record* r = running(id);
    if (!r) return;
    // A delayed call's callback is its completion; an empty one would make it a silent timer.
    if (r->kind == Kind::Call && !onComplete)
        throw std::invalid_argument("[TweenEngine::setOnComplete] A delayed call needs a callback; kill it instead.");
    completion(id.slot) = std::move(onComplete);
}

bool TweenEngine::isActive(TweenId id) const { return running(id) != nullptr; }

std::size_t TweenEngine::activeCount() const { return _active.size() - _over; }

void TweenEngine::setDefaultEase(Ease ease) {
    checkEase(ease, "setDefaultEase");
    _defaultEase = ease;
}

void TweenEngine::finish(Record& r) {
    // Finishing twice would count one record twice in _over: activeCount() and the compaction go wrong.
    BL_ASSERT(r.state == State::Running, "finishing a tween that is not running; look for a step or kill path that skips the state check");
    r.state = State::Over;
    ++_over;
}

void TweenEngine::step(std::uint32_t slot) {
    Record& r = record(slot);
    if (!r.owner) {
        finish(r);
        return;
    }
    const double active = r.elapsed - r.delay;
    if (active + END_TOLERANCE < 0.0) return;
    // A zero duration is last as soon as the delay is over, so the division below never sees 0.
    // With duration 1, active = 0.9999995 already counts as the end.
    const bool last = active + END_TOLERANCE >= r.duration;
    if (r.kind == Kind::Call) {
        if (!last) return;
        // Over before the callback runs, so a kill of this id from inside it finds nothing and
        // cannot run it twice.
        finish(r);
        invoke(completion(slot));
        return;
    }
    float value = r.to;
    if (!last) {
        // The tolerance lets active be slightly below 0 here; the curve then gets 0.
        const float t = active <= 0.0 ? 0.0f : static_cast<float>(active / r.duration);
        value = r.from + (r.to - r.from) * r.curve(t);
    }
    invoke(r.onStep, value);
    // The step may have killed this tween or destroyed its owner.
    if (!last || r.state != State::Running) return;
    finish(r);
    if (r.owner) invoke(completion(slot));
}

void TweenEngine::killRecord(std::uint32_t slot, bool complete) {
    Record& r = record(slot);
    // Finished first, so callbacks that kill the same id get false instead of recursing. The
    // caller must compact afterwards.
    finish(r);
    if (!complete || !r.owner) return;
    ++_busy;
    if (r.kind == Kind::Tween) invoke(r.onStep, r.to);
    if (r.owner) invoke(completion(slot));
    --_busy;
}

bool TweenEngine::kill(TweenId id, bool complete) {
    Record* r = running(id);
    if (!r) return false;
    killRecord(id.slot, complete);
    compactIfIdle();
    return true;
}

int TweenEngine::killAll(bool complete) {
    int killed = 0;
    ++_busy;
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = _active[i];  // by index: completions may append to _active
        // A completion run earlier in this loop may have killed this one already; it is then not
        // counted.
        if (record(slot).state != State::Running) continue;
        killRecord(slot, complete);
        ++killed;
    }
    --_busy;
    compactIfIdle();
    return killed;
}

int TweenEngine::killAll(const Object& owner, bool complete) {
    int killed = 0;
    // Read before any callback runs, as a completion may destroy the owner the reference points
    // to.
    const ObjectId target = owner.instanceId();
    ++_busy;
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = _active[i];
        const Record& r = record(slot);
        if (r.state != State::Running || r.owner.id() != target) continue;
        killRecord(slot, complete);
        ++killed;
    }
    --_busy;
    compactIfIdle();
    return killed;
}

void TweenEngine::advance(float scaledDelta, float unscaledDelta) {
    // step runs callbacks without raising _busy itself; without this, a kill from one would
    // compact _active under the loop and destroy the capture that is running.
    ++_busy;
    // Tweens started by callbacks land past n and wait for the next frame.
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = _active[i];
        if (i + PREFETCH_AHEAD < n) {
            // The record itself is not read here, only hinted to the processor; the second
            // prefetch covers its other 64 bytes.
            const Record& ahead = record(_active[i + PREFETCH_AHEAD]);
            __builtin_prefetch(&ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(&ahead) + 64);
        }
        Record& r = record(slot);
        if (r.state != State::Running) continue;
        r.elapsed += r.unscaled ? unscaledDelta : scaledDelta;
        step(slot);
    }
    --_busy;
    compactIfIdle();
}

void TweenEngine::afterRoutines() {
    const TimeState& t = World::current().timeState();
    advance(t.deltaTime, t.unscaledDeltaTime);
}

void TweenEngine::compactIfIdle() {
    if (_busy > 0 || _over == 0) return;
    _releasing.clear();
    std::size_t kept = 0;
    for (const std::uint32_t slot : _active) {
        // Closes the gaps in place and keeps the start order: {4, 7, 9} with 7 over becomes {4,
        // 9}, and 7 goes to _releasing.
        if (record(slot).state == State::Running) _active[kept++] = slot;
        else _releasing.push_back(slot);
    }
    _active.resize(kept);
    BL_ASSERT(_releasing.size() == _over,
              "_over no longer counts the records in _active that are over; a finish or a release went past the count");
    // Reset before captures are destroyed: a destructor that kills a tween counts it here anew,
    // and a later reset would lose it.
    _over = 0;
    // Destroying captures may run user code that starts or kills tweens; keep the records steady meanwhile.
    ++_busy;
    // A nested call would clear _releasing during this walk, so _busy stops it; tweens killed by a
    // destructor wait for the next compaction.
    for (const std::uint32_t slot : _releasing) {
        Record& r = record(slot);
        r.onStep.reset();
        completion(slot).reset();
        r.owner.reset();
        r.state = State::Free;
        // Back on the list only once emptied, so a tween started by one of those destructors
        // cannot get this slot too early.
        _free.push_back(slot);
    }
    --_busy;
}

}  // namespace engine
