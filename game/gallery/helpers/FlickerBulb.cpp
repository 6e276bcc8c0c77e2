/*
 * Once a frame, after the updates, the light's current intensity goes out in two forms: a scaled
 * colour on the mesh's material and a two-decimal figure after the caption. Without a light both
 * keep their last state.
 */
#include "game/gallery/helpers/FlickerBulb.h"

#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

#include <cstdio>

engine::Color FlickerBulb::colorFor(float intensity) const {
    // A full intensity of zero or less counts as full glow, which avoids the division. With 6 as
    // full, intensity 3 gives share 0.5 and k 0.575.
    const float share = engine::Mathf::clamp01(_fullIntensity > 0.0f ? intensity / _fullIntensity : 1.0f);
    // Never quite black, so the bulb stays visible at its dimmest.
    const float k = 0.15f + 0.85f * share;
    return {_glowColor.r * k, _glowColor.g * k, _glowColor.b * k, 1.0f};
}

void FlickerBulb::lateUpdate() {
    engine::Light* light = _light.get();
    if (!light) return;
    if (auto* renderer = getComponent<engine::MeshRenderer>()) renderer->material()->setColor(colorFor(light->intensity()));
    if (engine::Text* label = _label.get()) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.2f", light->intensity());
        label->setText(_caption + figure);
    }
}
