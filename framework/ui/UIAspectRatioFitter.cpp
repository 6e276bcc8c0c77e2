/*
 * Shrinks a rectangle on one axis, when enabled, until it has its sprite's proportions. onEnable
 * finds the image and stores the sprite's rectangle, which the calculation then compares with the
 * current one.
 */
#include "framework/ui/UIAspectRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace Tovik::UI {

void UIAspectRatioFitter::onEnable() {
    _rectTransform = engine::rectTransformOf(gameObject());
    engine::Image* image = nullptr;
    // With a button present, only its target graphic counts; one that isn't an Image gives null
    // and ends in the warning.
    if (auto* button = getComponent<engine::Button>()) image = dynamic_cast<engine::Image*>(button->targetGraphic());
    else image = getComponent<engine::Image>();
    // An image without a sprite has no ratio to fit to either.
    if (!image || !image->sprite() || !_rectTransform) {
        engine::Log::warning("[UIAspectRatioFitter::Start] image is not active: " + gameObject().name());
        return;
    }
    _textureRect = image->sprite()->rect();
    calculateAspectRatioFitFrame();
}

void UIAspectRatioFitter::calculateAspectRatioFitFrame() {
    engine::RectTransform* rect = _rectTransform.get();
    if (!rect || _textureRect.height <= 0.0f) return;
    const float w = rect->rect().width;
    const float h = rect->rect().height;
    if (w <= 0.0f || h <= 0.0f) return;  // a collapsed rectangle has no ratio to keep
    textureAspectRatio = _textureRect.width / _textureRect.height;
    rectAspectRatio = w / h;
    // Close enough already, which also keeps a fitted rectangle unchanged on the next enable.
    if (std::abs(rectAspectRatio - textureAspectRatio) < 0.01f) return;
    glm::vec2 size = rect->sizeDelta();
    if (rectAspectRatio > textureAspectRatio) {
        // Too wide: 200x100 with a square sprite gives newWidth 100, rate 0.5, and 100 off size.x.
        const float newWidth = h * textureAspectRatio;
        _exchangeRate.x = newWidth / w;
        size.x -= w - newWidth;
    } else {
        // Too tall: 100x200 with a 2:1 sprite gives newHeight 50, rate 0.25.
        const float newHeight = w / textureAspectRatio;
        _exchangeRate.y = newHeight / h;
        size.y -= h - newHeight;
    }
    rect->setSizeDelta(size);
}

}  // namespace Tovik::UI
