/*
 * Steps a particle effect through time. update() passes the frame's time to simulate(), which
 * first ages, moves and removes living particles, then runs the emission clock, where
 * emitBetween() turns a stretch of the cycle into spawn() calls. Particles born in a step thus
 * start at age 0 and first move in the next one. play(), pause() and stop() set the state that
 * simulate() obeys.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other), _main(other._main), _emission(other._emission), _shape(other._shape), _seed(other._seed) {}

float ParticleSystem::random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random); }

// Starting from Stopped leaves particles still in the air alone and reseeds the generator, so a
// seed given to setRandomSeed() takes effect here. Resuming from Paused keeps the clock, carry and
// random sequence.
void ParticleSystem::play() {
    if (_state == State::Playing) return;
    if (_state == State::Paused) {
        _state = State::Playing;
        return;
    }
    _state = State::Playing;
    _emitting = true;
    _time = 0.0f;
    _rateCarry = 0.0f;
    _delayLeft = std::max(0.0f, _main.startDelay);
    _random.seed(_seed);
}

void ParticleSystem::stop(ParticleStopBehavior behavior) {
    _state = State::Stopped;
    _emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) clear();
}

void ParticleSystem::pause() {
    if (_state == State::Playing) _state = State::Paused;
}

void ParticleSystem::clear() { _particles.clear(); }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

// Adds nothing once maxParticles are alive. The order of the random01() calls matters: changing it
// gives different particles for the same seed.
void ParticleSystem::spawn() {
    if (static_cast<int>(_particles.size()) >= _main.maxParticles) return;
    glm::vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    switch (_shape.type) {
        case ParticleShapeType::Point: {
            // Any direction: a uniform point on the unit sphere.
            const float z = random01() * 2.0f - 1.0f, a = random01() * 2.0f * Mathf::PI, r = std::sqrt(1.0f - z * z);
            direction = {r * std::cos(a), r * std::sin(a), z};
            break;
        }
        case ParticleShapeType::Sphere: {
            const float z = random01() * 2.0f - 1.0f, a = random01() * 2.0f * Mathf::PI, r = std::sqrt(1.0f - z * z);
            direction = {r * std::cos(a), r * std::sin(a), z};
            // The cube root spreads points evenly through the volume: a draw of 0.5 lands at 0.79
            // of the radius, which encloses half the sphere.
            position = direction * (_shape.radius * std::cbrt(random01()));
            break;
        }
        case ParticleShapeType::Cone: {
            const float a = random01() * 2.0f * Mathf::PI, along = std::sqrt(random01());  // uniform over the base disc
            const glm::vec2 onDisc(std::cos(a) * along, std::sin(a) * along);
            position = glm::vec3(onDisc * _shape.radius, 0.0f);
            // Points further out lean further out, up to the cone's angle at the rim.
            const float tilt = std::tan(_shape.angle * Mathf::DEG2RAD);
            // With angle 25, tilt is about 0.47: a point on the rim leans 25 degrees, one halfway
            // out about 13.
            direction = glm::normalize(glm::vec3(onDisc * tilt, 1.0f));
            break;
        }
    }
    Particle p;
    p.position = position;
    p.velocity = direction * _main.startSpeed;
    if (_main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().transformPoint(position);
        p.velocity = transform().transformDirection(direction) * _main.startSpeed;
    }
    p.color = _main.startColor;
    p.size = _main.startSize;
    // The floor keeps age / lifetime in simulate() from dividing by zero.
    p.lifetime = std::max(1e-4f, _main.startLifetime);
    _particles.push_back(p);
}

void ParticleSystem::emitBetween(float from, float to) {
    if (!_emission.enabled) return;
    // The range is half-open, so a burst on the border between two chunks fires once, in the later
    // one.
    for (const ParticleBurst& b : _emission.bursts)
        if (b.time >= from && b.time < to) emit(b.count);
    // A rate of 10 over 0.25 s owes 2.5: 2 spawn now and 0.5 is carried, so the next 0.25 s yields
    // 3.
    _rateCarry += std::max(0.0f, _emission.rateOverTime) * (to - from);
    const int due = static_cast<int>(_rateCarry);
    _rateCarry -= static_cast<float>(due);
    emit(due);
}

void ParticleSystem::simulate(float seconds) {
    if (_state == State::Paused || seconds <= 0.0f) return;

    const glm::vec3 gravity(0.0f, -9.81f * _main.gravityModifier, 0.0f);
    for (Particle& p : _particles) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        p.color = Color::lerp(_main.startColor, _main.endColor, p.age / p.lifetime);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_state == State::Playing && _emitting) {
        float left = seconds;
        const float used = std::min(_delayLeft, left);
        _delayLeft -= used;
        left -= used;
        // Without the floor, a looping system of duration 0 would take chunks of 0 below and never
        // use up the time left.
        const float duration = std::max(_main.duration, 1e-3f);
        while (left > 0.0f && _emitting) {
            // A step is cut where the cycle ends: with duration 1, time 0.9 and 0.3 left, it emits
            // over 0.9 to 1, wraps, then over 0 to 0.2.
            const float chunk = std::min(left, duration - _time);
            emitBetween(_time, _time + chunk);
            _time += chunk;
            left -= chunk;
            if (_time >= duration) {
                if (_main.loop) _time = 0.0f;
                else _emitting = false;
            }
        }
    }
    if (_state == State::Playing && !_emitting && _particles.empty()) _state = State::Stopped;
}

glm::vec3 ParticleSystem::worldPosition(const Particle& particle) const {
    // Local particles go through the current transform, so they follow the object when it moves;
    // World ones stay where they are.
    return _main.simulationSpace == ParticleSimulationSpace::World ? particle.position : transform().transformPoint(particle.position);
}

Bounds ParticleSystem::bounds() const {
    if (_particles.empty()) return Bounds(transform().position(), glm::vec3(0.0f));
    Bounds b(worldPosition(_particles.front()), glm::vec3(0.0f));
    float size = 0.0f;
    for (const Particle& p : _particles) {
        b.encapsulate(worldPosition(p));
        size = std::max(size, p.size);
    }
    // Positions alone ignore particle size, so the box grows by half the largest one on every
    // side.
    b.extents += glm::vec3(size * 0.5f);
    return b;
}

void ParticleSystem::onEnable() {
    if (_main.playOnAwake) play();
}

void ParticleSystem::onDisable() { stop(ParticleStopBehavior::StopEmittingAndClear); }

void ParticleSystem::update() {
    // A stopped system with nothing left in the air has nothing to move; most of a land's effects wait so.
    if (_state == State::Stopped && _particles.empty()) return;
    simulate(_main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
