/*
 * Renders a camera into a square target, measures the test colour's share of it in an endless
 * routine, and prints each result. The disc's pulse runs separately in update(), so the share
 * keeps changing.
 */
#include "game/gallery/helpers/CoverageProbe.h"

#include "game/helpers/RenderTextureHelper.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

void CoverageProbe::start() {
    engine::Camera* camera = _probeCamera.get();
    if (!camera) throw std::logic_error("[CoverageProbe::start] No _probeCamera set; name the camera that looks at the board.");
    // The target must exist before the routine starts, since measure() reads it.
    _target = engine::RenderTexture::create(_targetSize, _targetSize);
    camera->setTargetTexture(_target);
    startRoutine(measure());
}

void CoverageProbe::update() {
    engine::Transform* disc = _disc.get();
    if (!disc) return;
    const float phase = static_cast<float>(engine::Time::time()) / _pulsePeriod * 2.0f * engine::Mathf::PI;
    // The cosine eases between the limits: by default 0.35 at 0 s, 0.675 at 1.5 s and 1.0 at 3 s.
    const float s = _minScale + (_maxScale - _minScale) * (0.5f - 0.5f * std::cos(phase));
    const glm::vec3 scale = disc->localScale();
    disc->setLocalScale({s, scale.y, s});
}

engine::Routine CoverageProbe::measure() {
    while (true) {
        // The target has been drawn once before the first column is read.
        co_await engine::nextFrame();
        co_await RenderTextureHelper::getMatchRatio(_target, _testOffset, _testColor, _testPixelInterval, [this](float share) {
            // The share is stored even without a label; 0.25 prints as 25%.
            _lastShare = share;
            ++_measurements;
            if (engine::Text* label = _label.get()) {
                char figure[64];
                std::snprintf(figure, sizeof figure, "red covers %.0f%% of the probe's frame", share * 100.0f);
                label->setText(figure);
            }
        });
    }
}
