#pragma once
// Base of everything a canvas draws (Image, Text): a colour, and whether the pointer can hit it.
// A graphic lives on an object whose transform is a RectTransform; its rectangle is what it covers.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void setColor(const Color& color) { _color = color; }
    // The colour as drawn: alpha multiplied by the canvas groups above.
    Color effectiveColor() const;

    // Whether the event system's raycasts can stop at this graphic.
    bool raycastTarget() const { return _raycastTarget; }
    void setRaycastTarget(bool target) { _raycastTarget = target; }

    // Throws when the object was made with a plain Transform.
    RectTransform& rectTransform() const;
    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

    // Active, enabled, a raycast target, not shut off by a canvas group, and under the screen point.
    virtual bool raycastHit(const glm::vec2& screenPoint) const;

    bool wantsFrameCallbacks() const override { return false; }
    // What a canvas draws and hits changes with these: a derived graphic that overrides them calls them too.
    void onEnable() override;
    void onDisable() override;

private:
    Color _color = Color::white();
    bool _raycastTarget = true;
    BOOST_DESCRIBE_CLASS(Graphic, (Component), (), (), (_color, _raycastTarget))
};

}  // namespace engine
