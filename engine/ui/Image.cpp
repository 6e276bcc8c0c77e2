/*
 * Works out the rectangle an image covers: first fitted to the sprite's aspect ratio, then cut
 * down by the fill amount. It also converts sprite pixels to UI units for the native size.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Image::setFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

Rect Image::drawingRect() const {
    const RectTransform* rt = rectTransformOf(gameObject());
    if (!rt) return {};
    Rect r = rt->rect();
    const bool fits = _type == Type::Simple || _type == Type::Filled;
    // A height of zero or less would break the ratios below, so the plain rectangle is returned.
    if (!_preserveAspect || !fits || !_sprite || _sprite->rect().height <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = _sprite->rect().width / _sprite->rect().height;
    const float rectRatio = r.width / r.height;
    const glm::vec2 pivot = rt->pivot();
    // Shrinks one side and shares the spare room by the pivot: a square sprite in a 200 by 100
    // rectangle becomes 100 wide, moved right by 50 with a pivot of 0.5.
    if (spriteRatio > rectRatio) {
        const float height = r.width / spriteRatio;
        r.y += (r.height - height) * pivot.y;
        r.height = height;
    } else {
        const float width = r.height * spriteRatio;
        r.x += (r.width - width) * pivot.x;
        r.width = width;
    }
    return r;
}

Rect Image::filledRect() const {
    Rect r = drawingRect();
    if (_type != Type::Filled) return r;
    if (_fillMethod == FillMethod::Horizontal) {
        const float shown = r.width * _fillAmount;
        // Origin 1 keeps the far edge fixed: a width of 80 filled to 0.25 shows 20, moved by 60.
        if (_fillOrigin == 1) r.x += r.width - shown;
        r.width = shown;
    } else if (_fillMethod == FillMethod::Vertical) {
        const float shown = r.height * _fillAmount;
        if (_fillOrigin == 1) r.y += r.height - shown;
        r.height = shown;
    }
    return r;
}

float Image::pixelsPerUnit() const {
    float reference = 100.0f;
    if (const Canvas* canvas = this->canvas())
        if (const auto* scaler = const_cast<Canvas*>(canvas)->rootCanvas().getComponent<CanvasScaler>())
            reference = scaler->referencePixelsPerUnit();
    const float spritePpu = _sprite ? _sprite->pixelsPerUnit() : 100.0f;
    return reference > 0.0f ? spritePpu / reference : 1.0f;
}

void Image::setNativeSize() {
    if (!_sprite) return;
    RectTransform& rt = rectTransform();
    const float ppu = pixelsPerUnit();
    // A 64-pixel sprite at 200 pixels per unit, with a reference of 100, has a ratio of 2 and
    // becomes 32 units wide.
    const glm::vec2 size = glm::vec2(_sprite->rect().width, _sprite->rect().height) / ppu;
    // A native size is a fixed size: the anchors close onto their lower-left point.
    rt.setAnchorMax(rt.anchorMin());
    rt.setSizeDelta(size);
}

}  // namespace engine
