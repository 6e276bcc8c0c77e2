#pragma once
// A particle effect, simulated on the CPU with the world's clock (scaled time unless told
// otherwise) so that headless runs see the same particles a window would draw.
//
// Life: play() starts emitting from time 0 (after startDelay); a looping system wraps at duration,
// a one-shot one stops emitting there and stays playing until its last particle has died.
// stop() ends emission at once (isPlaying() turns false) and lets living particles finish, unless
// asked to clear them. A system that plays on awake starts whenever it is enabled; disabling it
// stops and clears it.
// Randomness comes from the system's own seeded generator, so effects never shift the game's
// random sequence.
// Content sets the groups as objects: "_main": {"duration": 1, "loop": false},
// "_emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 8}]}, "_shape": {"type": 1} (enums
// by number: shapes Point 0, Sphere 1, Cone 2; spaces Local 0, World 1).
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Point, Sphere, Cone };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
BOOST_DESCRIBE_ENUM(ParticleSimulationSpace, Local, World)
BOOST_DESCRIBE_ENUM(ParticleShapeType, Point, Sphere, Cone)

struct ParticleMain {
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();  // colour at the end of a particle's life
    float gravityModifier = 0.0f;     // times 9.81 units/s^2 downwards
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useUnscaledTime = false;
};
BOOST_DESCRIBE_STRUCT(ParticleMain, (), (duration, loop, playOnAwake, startDelay, startLifetime, startSpeed, startSize, startColor,
                                         endColor, gravityModifier, maxParticles, simulationSpace, useUnscaledTime))

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};
BOOST_DESCRIBE_STRUCT(ParticleBurst, (), (time, count))

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};
BOOST_DESCRIBE_STRUCT(ParticleEmission, (), (enabled, rateOverTime, bursts))

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.0f;  // sphere radius, or the cone's base radius
    float angle = 25.0f;  // cone half-angle, degrees, opening along the object's forward
};
BOOST_DESCRIBE_STRUCT(ParticleShape, (), (type, radius, angle))

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    Color color = Color::white();
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Renderer {
    BL_COMPONENT(ParticleSystem)

public:
    ParticleSystem() = default;
    // A copy keeps the settings and starts with no particles, stopped.
    ParticleSystem(const ParticleSystem& other);

    ParticleMain& main() { return _main; }
    const ParticleMain& main() const { return _main; }
    ParticleEmission& emission() { return _emission; }
    const ParticleEmission& emission() const { return _emission; }
    ParticleShape& shape() { return _shape; }
    const ParticleShape& shape() const { return _shape; }
    std::uint32_t randomSeed() const { return _seed; }
    void setRandomSeed(std::uint32_t seed) { _seed = seed; }

    void play();   // from the start when stopped, onwards when paused, nothing when playing
    void stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void pause();
    void clear();            // removes every particle
    void emit(int count);    // at once, whatever the state
    // Runs the simulation on by `seconds` (what update() does with the frame's time).
    void simulate(float seconds);

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const { return _state == State::Playing && _emitting; }
    bool isAlive() const { return isPlaying() || !_particles.empty(); }
    float time() const { return _time; }  // seconds into the current cycle
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // A particle's position in the world, whichever space it is simulated in.
    glm::vec3 worldPosition(const Particle& particle) const;

    Bounds bounds() const override;

    bool wantsFrameCallbacks() const override { return true; }
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void spawn();
    void emitBetween(float from, float to);  // bursts and rate over [from, to) of the cycle
    float random01();

    ParticleMain _main;
    ParticleEmission _emission;
    ParticleShape _shape;
    std::uint32_t _seed = 1;

    State _state = State::Stopped;
    bool _emitting = false;
    float _delayLeft = 0.0f;
    float _time = 0.0f;
    float _rateCarry = 0.0f;  // the fraction of a particle owed by rateOverTime
    std::vector<Particle> _particles;
    std::mt19937 _random{1};
    BOOST_DESCRIBE_CLASS(ParticleSystem, (Renderer), (), (), (_main, _emission, _shape, _seed))
};

}  // namespace engine
