#pragma once
// Drivers that call World::tick: a headless one on a virtual clock, a real-time one for the window.
#include <cstdint>
#include <functional>

namespace engine {

class World;

class HeadlessDriver {
public:
    explicit HeadlessDriver(World& world, double step = 1.0 / 60.0) : _world(world), _step(step) {}
    void runFrames(std::uint64_t frames);
    void runSeconds(double seconds);  // virtual seconds, whole frames
    // Runs until the predicate holds (checked after each frame) or maxFrames pass; true when it held.
    bool runUntil(const std::function<bool()>& done, std::uint64_t maxFrames);
    double step() const { return _step; }

private:
    World& _world;
    double _step;
};

class RealtimeDriver {
public:
    explicit RealtimeDriver(World& world) : _world(world) {}
    // Ticks with the real clock until the world is asked to quit or `keepGoing` says stop;
    // sleeps to the target frame rate when one is set.
    void run(const std::function<bool()>& keepGoing = nullptr);

private:
    World& _world;
};

}  // namespace engine
