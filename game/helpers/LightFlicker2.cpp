/*
 * Drives a light and its object from one wandering point, which eases towards a target and gets a
 * new target and pace once it is near. start() records the resting values, and update() sets
 * offsets from them rather than adding to the last frame's, so nothing drifts.
 */
#include "game/helpers/LightFlicker2.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>

#include <stdexcept>

void LightFlicker2::start() {
    auto* light = getComponent<engine::Light>();
    if (!light)
        throw std::logic_error("[LightFlicker2::start] '" + gameObject().name() + "' has no Light; add one to flicker it.");
    _light = engine::Ref<engine::Light>(*light);
    _startIntensity = light->intensity();
    _startRange = light->range();
    _startPosition = transform().position();
    pickTarget();
}

void LightFlicker2::pickTarget() {
    _target = engine::Random::insideUnitSphere();
    _randomSpeed = engine::Random::range(MIN_SPEED, MAX_SPEED) * speed;
}

void LightFlicker2::update() {
    engine::Light* light = _light.get();
    if (!light) return;
    if (glm::distance(_current, _target) < TARGET_REACHED) pickTarget();
    // Covers a share of the remaining gap: 0.016 s at a speed of 20 closes 0.32 of it. The clamp
    // stops a long frame from overshooting, which also keeps the point inside the unit sphere.
    _current += (_target - _current) * engine::Mathf::clamp01(engine::Time::deltaTime() * _randomSpeed);
    light->setIntensity(_startIntensity + amountIntensity * _current.x);
    light->setRange(_startRange + amountRange * _current.y);
    transform().setPosition(_startPosition + amountPos * _current);
}
