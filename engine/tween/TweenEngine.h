#pragma once
// The world's tween module: pooled float tweens and delayed calls, advanced once per frame after the
// routines. Game code uses the engine::Tween facade; this class is what it drives.
//
// Guarantees:
// - A tween or call whose owner is destroyed is dropped without running any callback, also when the
//   owner goes in the middle of its own step (then the completion does not run).
// - A tween takes its first step in the first advance after its start. One started from a callback
//   during an advance (or a kill) takes its first step in the next frame's advance.
// - Callbacks may start and kill tweens at any time; a killed tween is not stepped again, and its
//   record is reused only once no callback is running. The completion runs at most once; a tween
//   killed (where it stands) from its own last step does not complete.
// - An exception from a callback ends that callback only; it goes to the log and the tween goes on.
#include "engine/core/Assert.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class TweenEngine final : public EngineModule {
public:
    TweenEngine();
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Scaled time, the default ease; onStep gets from..to through the ease, `to` exactly at the end.
    TweenId startTween(Object& owner, float from, float to, float duration, TweenStepCallback onStep);
    // Unscaled time; the callback runs once `seconds` have passed.
    TweenId startCall(Object& owner, float seconds, TweenCallback callback);

    // Settings of a running tween or call; an id that is over is ignored.
    void setEase(TweenId id, Ease ease);
    void setDelay(TweenId id, float seconds);
    void setUnscaled(TweenId id, bool unscaled);
    void setOnComplete(TweenId id, TweenCallback onComplete);

    bool isActive(TweenId id) const;
    // Where it stands, or completing it (the step with the end value, then the completion; a delayed
    // call runs its callback). False when the id was not running.
    bool kill(TweenId id, bool complete = false);
    // Those running when called; tweens started by the completions survive. Returns how many.
    int killAll(bool complete = false);
    int killAll(const Object& owner, bool complete = false);
    std::size_t activeCount() const;

    void setDefaultEase(Ease ease);
    Ease defaultEase() const { return _defaultEase; }

    // One frame: scaled tweens by scaledDelta, unscaled ones and calls by unscaledDelta.
    void advance(float scaledDelta, float unscaledDelta);
    void afterRoutines() override;

private:
    enum class Kind : std::uint8_t { Tween, Call };
    enum class State : std::uint8_t { Free, Running, Over };

    // What every step reads, two cache lines; the completion lives apart since it runs once.
    struct alignas(64) Record {
        double elapsed = 0.0;  // since the start, delay included
        float delay = 0.0f;
        float duration = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
        easing::Curve curve = nullptr;
        std::uint32_t serial = 0;
        Ease ease = Ease::OutQuad;
        Kind kind = Kind::Tween;
        State state = State::Free;
        bool unscaled = false;
        Ref<Object> owner;
        TweenStepCallback onStep;
    };
    static constexpr std::size_t BLOCK_SIZE = 256;
    struct Block {
        Record records[BLOCK_SIZE];
        TweenCallback completions[BLOCK_SIZE];
    };

    // Blocks never move, so a record stays put while its own callback runs and starts more tweens.
    Block& blockOf(std::uint32_t slot) const {
        // Slots come from _free and _active only, both filled from blocks that exist.
        BL_ASSERT_INDEX(slot / BLOCK_SIZE, _blocks.size());
        return *_blocks[slot / BLOCK_SIZE];
    }
    Record& record(std::uint32_t slot) { return blockOf(slot).records[slot % BLOCK_SIZE]; }
    const Record& record(std::uint32_t slot) const { return blockOf(slot).records[slot % BLOCK_SIZE]; }
    TweenCallback& completion(std::uint32_t slot) { return blockOf(slot).completions[slot % BLOCK_SIZE]; }
    Record* running(TweenId id);
    const Record* running(TweenId id) const;
    TweenId acquire(Object& owner, Kind kind, float duration);
    void step(std::uint32_t slot);
    void finish(Record& r);
    void killRecord(std::uint32_t slot, bool complete);
    void compactIfIdle();

    std::vector<std::unique_ptr<Block>> _blocks;
    std::vector<std::uint32_t> _free;       // slots ready for reuse
    std::vector<std::uint32_t> _active;     // running or over-but-not-released slots, in start order
    std::vector<std::uint32_t> _releasing;  // scratch of compactIfIdle
    std::size_t _over = 0;                  // records in _active that are over
    int _busy = 0;                          // > 0 while callbacks run: records are not reused
    Ease _defaultEase = Ease::OutQuad;
};

}  // namespace engine
