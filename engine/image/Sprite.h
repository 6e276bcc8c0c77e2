#pragma once
// A rectangle of a texture shown as an image: the rectangle in texture pixels (origin bottom-left),
// a pivot as a fraction of that rectangle (0.5, 0.5 is the centre), and how many pixels make one
// world unit. Optional border (left, bottom, right, top, in pixels) marks the sliced frame of
// nine-slice images.
// As a content data asset, a rectangle left out (or of zero size) means the whole texture:
//   { "type": "Sprite", "fields": { "_texture": "images/Flag_TR.png", "_pixelsPerUnit": 100 } }
#include "engine/core/Asset.h"
#include "engine/image/Texture.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};
BOOST_DESCRIBE_STRUCT(PixelRect, (), (x, y, width, height))

class Sprite : public Asset {
    BL_ASSET(Sprite)

public:
    // Throws when the texture is missing, the rectangle leaves the texture or pixelsPerUnit <= 0.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, const PixelRect& rect,
                                          const glm::vec2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const glm::vec4& border = glm::vec4(0.0f));
    // The whole texture, pivot in the centre.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    PixelRect rect() const;
    const glm::vec2& pivot() const { return _pivot; }  // fraction of rect
    glm::vec2 pivotPixels() const;
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    const glm::vec4& border() const { return _border; }
    glm::vec2 sizeInUnits() const;
    // The rectangle in texture coordinates: x, y, width, height in 0..1.
    glm::vec4 uvRect() const;

private:
    std::shared_ptr<Texture> _texture;
    PixelRect _rect;
    glm::vec2 _pivot{0.5f};
    float _pixelsPerUnit = 100.0f;
    glm::vec4 _border{0.0f};
    BOOST_DESCRIBE_CLASS(Sprite, (Asset), (), (), (_texture, _rect, _pivot, _pixelsPerUnit, _border))
};

}  // namespace engine
