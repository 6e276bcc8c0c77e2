/*
 * Scales a light's intensity by smooth noise each frame. start() has to come first: it records the
 * intensity that update() multiplies afresh every time, so the factors do not pile up.
 */
#include "game/helpers/LightFlicker.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <stdexcept>

namespace Tovik {

void LightFlicker::start() {
    if (!_light) setLight(getComponent<engine::Light>());
    if (!_light)
        throw std::logic_error("[LightFlicker::start] '" + gameObject().name() +
                               "' has no Light and none is set in _light; add one or name one.");
    _initialIntensity = _light->intensity();
}

void LightFlicker::update() {
    engine::Light* light = _light.get();
    if (!light) return;
    const float t = static_cast<float>(engine::Time::time()) * _flickerSpeed;
    const float n = engine::Mathf::clamp01(engine::Mathf::perlinNoise(t, t));
    // From a starting intensity of 2, n = 0 gives 1, n = 0.5 gives 1.5 and n = 1 gives 2.
    light->setIntensity(_initialIntensity * (0.5f + 0.5f * n));
}

}  // namespace Tovik
