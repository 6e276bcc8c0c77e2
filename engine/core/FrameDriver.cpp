/*
 * Advances the world by calling tick in a loop, with a fixed step and no waiting or with measured
 * time. A quit asked for during a frame ends the loop after it.
 */
#include "engine/core/FrameDriver.h"

#include "engine/core/World.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

void HeadlessDriver::runFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames && !_world.quitRequested(); ++i) _world.tick(_step);
}

void HeadlessDriver::runSeconds(double seconds) {
    // Rounds to the nearest frame count: 0.99 s at a step of 1/60 gives 59.4, so 59 frames run.
    auto frames = static_cast<std::uint64_t>(std::llround(seconds / _step));
    runFrames(frames);
}

bool HeadlessDriver::runUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
    for (std::uint64_t i = 0; i < maxFrames && !_world.quitRequested(); ++i) {
        _world.tick(_step);
        if (done()) return true;
    }
    // Also reached with maxFrames 0 or after a quit, so the predicate can run twice after one
    // frame.
    return done();
}

void RealtimeDriver::run(const std::function<bool()>& keepGoing) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!_world.quitRequested() && (!keepGoing || keepGoing())) {
        auto frameStart = clock::now();
        // Spans the previous frame with its sleep; the first value is close to zero.
        double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        _world.tick(dt);
        int fps = _world.timeState().targetFrameRate;
        if (fps > 0) {
            auto budget = std::chrono::duration<double>(1.0 / fps);
            auto elapsed = clock::now() - frameStart;
            if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
        }
    }
}

}  // namespace engine
