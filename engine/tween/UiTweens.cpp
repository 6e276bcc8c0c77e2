/*
 * Wraps UI elements in getter and setter pairs for the Tween facade, with the element as owner;
 * scales go straight to Tween::scale. Each callable holds its own Ref to the element. Nothing here
 * stops an earlier tween of the same property: both write each frame, and the one started later
 * wins.
 */
#include "engine/tween/UiTweens.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TweenHandle doFade(Graphic& graphic, float endAlpha, float duration) {
    return Tween::fadeAlpha(
        graphic, [g = Ref<Graphic>(graphic)] { return g->color().a; },
        [g = Ref<Graphic>(graphic)](float a) {
            // Reads the colour anew at each step, so changes others make to r, g and b during the
            // fade are kept.
            Color c = g->color();
            c.a = a;
            g->setColor(c);
        },
        endAlpha, duration);
}

TweenHandle doFade(CanvasGroup& group, float endAlpha, float duration) {
    return Tween::fadeAlpha(
        group, [g = Ref<CanvasGroup>(group)] { return g->alpha(); }, [g = Ref<CanvasGroup>(group)](float a) { g->setAlpha(a); },
        endAlpha, duration);
}

TweenHandle doAnchorPos(RectTransform& rect, glm::vec2 end, float duration) {
    return Tween::toVec2(
        rect, [r = Ref<RectTransform>(rect)] { return r->anchoredPosition(); },
        [r = Ref<RectTransform>(rect)](glm::vec2 p) { r->setAnchoredPosition(p); }, end, duration);
}

TweenHandle doScale(Transform& transform, glm::vec3 end, float duration) { return Tween::scale(transform, end, duration); }

TweenHandle doScale(Transform& transform, float end, float duration) {
    return Tween::scale(transform, glm::vec3(end), duration);
}

}  // namespace engine
