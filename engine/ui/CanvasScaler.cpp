/*
 * Turns a screen size into the number of pixels per canvas unit. The setters keep the divisors and
 * the fixed scale above 0, and the blended mode remembers its last result together with its
 * inputs.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// The negated test also turns away NaN, which a plain "<= 0" would let through.
void CanvasScaler::setReferenceResolution(const glm::vec2& resolution) {
    if (!(resolution.x > 0.0f && resolution.y > 0.0f))
        throw std::invalid_argument("[CanvasScaler::setReferenceResolution] Both sides must be above 0, got " +
                                    std::to_string(resolution.x) + " x " + std::to_string(resolution.y) + ".");
    _referenceResolution = resolution;
}

void CanvasScaler::setMatchWidthOrHeight(float match) { _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f); }

void CanvasScaler::setScaleFactor(float factor) {
    if (!(factor > 0.0f))
        throw std::invalid_argument("[CanvasScaler::setScaleFactor] The scale factor must be above 0, got " + std::to_string(factor) + ".");
    _scaleFactor = factor;
}

float CanvasScaler::computeScaleFactor(const glm::vec2& screenSize) const {
    if (_uiScaleMode == ScaleMode::ConstantPixelSize) return _scaleFactor;
    // A screen without area has no usable ratio, and log2 of 0 below would be minus infinity.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    // A 1920 x 1080 screen against 800 x 600 gives 2.4 and 1.8: Expand picks 1.8, Shrink 2.4.
    const float byWidth = screenSize.x / _referenceResolution.x;
    const float byHeight = screenSize.y / _referenceResolution.y;
    switch (_screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // The initial entry holds a 0 x 0 screen, which has returned above, so it can't match by
    // chance.
    if (_lastBlend.screen == screenSize && _lastBlend.reference == _referenceResolution && _lastBlend.match == _matchWidthOrHeight)
        return _lastBlend.scale;
    // At match 0.5 those ratios give the square root of 2.4 x 1.8, about 2.08.
    const float logWeighted = std::lerp(std::log2(byWidth), std::log2(byHeight), _matchWidthOrHeight);
    _lastBlend = {screenSize, _referenceResolution, _matchWidthOrHeight, std::exp2(logWeighted)};
    return _lastBlend.scale;
}

}  // namespace engine
