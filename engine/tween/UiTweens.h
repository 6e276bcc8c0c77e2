#pragma once
// Typed tween shortcuts for UI elements and transforms. The element is the owner: destroy it and its
// tweens are dropped. Each starts from the current value at its first step, like every getter form.
//
//   doFade(image, 0.0f, 0.3f)              // a graphic's colour alpha (Image, Text)
//   doFade(canvasGroup, 1.0f, 0.5f)        // a group's alpha
//   doAnchorPos(rect, {0, 120}, 0.4f)      // a rectangle's anchored position
//   doScale(transform, {1.2f, 1.2f, 1}, 0.2f) / doScale(transform, 1.2f, 0.2f)  // local scale
#include "engine/tween/TweenHandle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

TweenHandle doFade(Graphic& graphic, float endAlpha, float duration);
TweenHandle doFade(CanvasGroup& group, float endAlpha, float duration);
TweenHandle doAnchorPos(RectTransform& rect, glm::vec2 end, float duration);
TweenHandle doScale(Transform& transform, glm::vec3 end, float duration);  // a RectTransform too
TweenHandle doScale(Transform& transform, float end, float duration);      // uniform

}  // namespace engine
