/*
 * Builds sprites from a texture and converts their pixel rectangle into the measures drawing
 * needs. create checks its input before filling a sprite, and fromTexture goes through it with a
 * rectangle covering the texture. The pivot, size and texture coordinate getters all start from
 * rect(), so they agree on what an empty stored rectangle means.
 */
#include "engine/image/Sprite.h"

#include <stdexcept>
#include <string>

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, const PixelRect& rect, const glm::vec2& pivot,
                                       float pixelsPerUnit, const glm::vec4& border) {
    if (!texture) throw std::invalid_argument("[Sprite::create] The texture is missing.");
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > static_cast<float>(texture->width()) ||
        rect.y + rect.height > static_cast<float>(texture->height()))
        throw std::invalid_argument("[Sprite::create] The rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                    std::to_string(rect.width) + " x " + std::to_string(rect.height) + ") does not lie inside the " +
                                    std::to_string(texture->width()) + " x " + std::to_string(texture->height()) + " texture.");
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0f))
        throw std::invalid_argument("[Sprite::create] pixelsPerUnit must be above 0, got " + std::to_string(pixelsPerUnit) + ".");
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = std::move(texture);
    sprite->_rect = rect;
    sprite->_pivot = pivot;
    sprite->_pixelsPerUnit = pixelsPerUnit;
    sprite->_border = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) throw std::invalid_argument("[Sprite::fromTexture] The texture is missing.");
    // Measured before the call below, which moves the texture pointer away.
    const PixelRect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

// If either side is zero or less, the whole texture is the answer and the stored x and y are
// ignored; without a texture the stored rectangle comes back as it is.
PixelRect Sprite::rect() const {
    if (_texture && (_rect.width <= 0.0f || _rect.height <= 0.0f))
        return {0, 0, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())};
    return _rect;
}

// Counted from the rectangle's own corner, not the texture's: a centre pivot in a 64 x 32
// rectangle gives (32, 16) wherever it lies.
glm::vec2 Sprite::pivotPixels() const {
    const PixelRect r = rect();
    return _pivot * glm::vec2(r.width, r.height);
}

glm::vec2 Sprite::sizeInUnits() const {
    const PixelRect r = rect();
    return glm::vec2(r.width, r.height) / _pixelsPerUnit;
}

// A 128 x 64 rectangle at (64, 32) in a 256 x 128 texture gives (0.25, 0.25, 0.5, 0.5). The last
// two are a size, not the far corner.
glm::vec4 Sprite::uvRect() const {
    if (!_texture) return glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    const PixelRect r = rect();
    const float w = static_cast<float>(_texture->width());
    const float h = static_cast<float>(_texture->height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace engine
