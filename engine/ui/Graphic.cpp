/*
 * Resolves what a graphic takes from its surroundings: alpha from the canvas groups, its
 * rectangle, and the canvas above it. Enabling or disabling one tells Canvas that the draw list
 * changed.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace engine {

Color Graphic::effectiveColor() const {
    Color c = _color;
    c.a *= CanvasGroup::effectiveAlpha(gameObject());
    return c;
}

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* rt = rectTransformOf(gameObject())) return *rt;
    throw std::logic_error("[Graphic::rectTransform] '" + gameObject().name() +
                           "' has a plain Transform; create UI objects with GameObject::create(name, std::make_unique<RectTransform>()).");
}

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

bool Graphic::raycastHit(const glm::vec2& screenPoint) const {
    if (!_raycastTarget || !isActiveAndEnabled()) return false;
    const RectTransform* rt = rectTransformOf(gameObject());
    // An object with a plain Transform is simply missed here, whereas rectTransform() throws. The
    // cheap flag tests come before the group and rectangle checks.
    if (!rt || !CanvasGroup::raycastsAllowed(gameObject())) return false;
    return rt->containsScreenPoint(screenPoint);
}

void Graphic::onEnable() { Canvas::drawListChanged(); }
void Graphic::onDisable() { Canvas::drawListChanged(); }

}  // namespace engine
