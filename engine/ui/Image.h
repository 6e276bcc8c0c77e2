#pragma once
// A sprite (or a plain colour when there is none) drawn over the object's rectangle.
//
//   Simple   the sprite stretched over the rectangle (or fitted inside it with preserveAspect)
//   Sliced   nine-slice: the sprite's border stays unscaled, the middle stretches
//   Tiled    the sprite repeated at its native size
//   Filled   only the fillAmount share shows, cut by fillMethod from fillOrigin (a loading bar, a
//            cooldown ring)
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <boost/describe/class.hpp>

#include <memory>

namespace engine {

class Sprite;

class Image : public Graphic {
    BL_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90 the corner
    // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 the edge Bottom 0,
    // Left 1, Top 2, Right 3.

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    Type type() const { return _type; }
    void setType(Type type) { _type = type; }
    FillMethod fillMethod() const { return _fillMethod; }
    void setFillMethod(FillMethod method) { _fillMethod = method; }
    float fillAmount() const { return _fillAmount; }
    void setFillAmount(float amount);  // clamped to 0..1
    int fillOrigin() const { return _fillOrigin; }
    void setFillOrigin(int origin) { _fillOrigin = origin; }
    bool fillClockwise() const { return _fillClockwise; }
    void setFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    bool preserveAspect() const { return _preserveAspect; }
    void setPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // Where the sprite is drawn in the rectangle's space: the rectangle, or with preserveAspect the
    // largest part of it with the sprite's aspect, placed by the pivot.
    Rect drawingRect() const;
    // The part a Horizontal or Vertical fill shows (the drawing rectangle for other types and methods).
    Rect filledRect() const;
    // Sprite pixels per canvas unit at native size.
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixels (through pixelsPerUnit), closing the anchors onto
    // anchorMin; nothing without a sprite.
    void setNativeSize();

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    BOOST_DESCRIBE_CLASS(Image, (Graphic), (), (),
                         (_sprite, _type, _fillMethod, _fillAmount, _fillOrigin, _fillClockwise, _preserveAspect))
};

}  // namespace engine
