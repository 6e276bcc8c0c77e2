#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace engine {

RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _anchoredPosition(other._anchoredPosition),
      _sizeDelta(other._sizeDelta),
      _appliedLocal(other._appliedLocal),
      _appliedSize(other._appliedSize) {
    wantPlacementCallbacks();
}

void RectTransform::awake() {
    // Content writes the fields directly; place the rectangle by them before anything reads it.
    refreshLayout();
}

RectTransform* rectTransformOf(const GameObject& object) { return dynamic_cast<RectTransform*>(&object.transform()); }

RectTransform* RectTransform::parentRectTransform() const { return dynamic_cast<RectTransform*>(parent()); }

Rect RectTransform::rect() const {
    const RectTransform* p = parentRectTransform();
    const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
    const glm::vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::anchorReferencePoint() const {
    const RectTransform* p = parentRectTransform();
    if (!p) return glm::vec2(0.0f);
    const Rect pr = p->rect();
    return pr.min() + pr.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::remember(const glm::vec2& local) {
    _appliedLocal = local;
    _placedIn = parent();
    _appliedSize = rect().size();
}

void RectTransform::placeInParent() {
    ++_placementChanges;
    const glm::vec2 target = anchorReferencePoint() + _anchoredPosition;
    remember(target);
    const glm::vec3& local = localPosition();
    if (local.x == target.x && local.y == target.y) return;
    _placing = true;
    setLocalPosition({target.x, target.y, local.z});
    _placing = false;
}

void RectTransform::onPlacementChanged() {
    ++_placementChanges;
    if (_placing) return;
    const glm::vec3& local = localPosition();
    if (local.x == _appliedLocal.x && local.y == _appliedLocal.y) {
        // Our own values are unchanged; the parent may have moved, changed size or been replaced
        // (a re-parent that keeps the local values lays the rectangle out in the new parent).
        placeInParent();
        return;
    }
    // The local or world position was written (a tween, a drag), or a re-parent kept the world
    // placement: the anchored position follows, so later layout passes keep the rectangle there.
    if (_placedIn.get() != parent()) {
        // Re-parented in place: keep the size too, which a stretched rectangle would otherwise take
        // from its new parent.
        const RectTransform* p = parentRectTransform();
        const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
        _sizeDelta = _appliedSize - parentSize * (_anchorMax - _anchorMin);
    }
    _anchoredPosition = glm::vec2(local) - anchorReferencePoint();
    remember(local);
}

void RectTransform::layoutChanged() {
    placeInParent();
    // Children hang off this rectangle's size and pivot, which may just have changed.
    for (std::size_t i = 0; i < childCount(); ++i)
        if (auto* c = dynamic_cast<RectTransform*>(child(i))) c->refreshLayout();
}

void RectTransform::refreshLayout() { layoutChanged(); }

void RectTransform::setAnchorMin(const glm::vec2& v) {
    if (v == _anchorMin) return;
    _anchorMin = v;
    layoutChanged();
}

void RectTransform::setAnchorMax(const glm::vec2& v) {
    if (v == _anchorMax) return;
    _anchorMax = v;
    layoutChanged();
}

void RectTransform::setPivot(const glm::vec2& v) {
    if (v == _pivot) return;
    _pivot = v;
    layoutChanged();
}

void RectTransform::setAnchoredPosition(const glm::vec2& v) {
    if (v == _anchoredPosition) return;
    _anchoredPosition = v;
    placeInParent();
}

void RectTransform::setSizeDelta(const glm::vec2& v) {
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    layoutChanged();
}

glm::vec2 RectTransform::offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
glm::vec2 RectTransform::offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot); }

void RectTransform::setOffsetMin(const glm::vec2& v) {
    const glm::vec2 change = v - offsetMin();
    if (change == glm::vec2(0.0f)) return;
    _sizeDelta -= change;
    _anchoredPosition += change * (glm::vec2(1.0f) - _pivot);
    layoutChanged();
}

void RectTransform::setOffsetMax(const glm::vec2& v) {
    const glm::vec2 change = v - offsetMax();
    if (change == glm::vec2(0.0f)) return;
    _sizeDelta += change;
    _anchoredPosition += change * _pivot;
    layoutChanged();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* p = parentRectTransform();
    const float parentSize = p ? p->rect().size()[i] : 0.0f;
    glm::vec2 delta = _sizeDelta;
    delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    setSizeDelta(delta);
}

std::array<glm::vec3, 4> RectTransform::getWorldCorners() const {
    const Rect r = rect();
    return {transformPoint({r.x, r.y, 0.0f}), transformPoint({r.x, r.yMax(), 0.0f}),
            transformPoint({r.xMax(), r.yMax(), 0.0f}), transformPoint({r.xMax(), r.y, 0.0f})};
}

bool RectTransform::containsScreenPoint(const glm::vec2& screenPoint) const {
    // The overlay looks down -z at the xy plane; cast the point along z onto the rectangle's plane.
    const glm::mat4& m = localToWorldMatrix();
    const glm::vec3 origin(m[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(m[0]), glm::vec3(m[1]));
    if (std::fabs(normal.z) < 1e-6f) return false;  // seen edge-on
    const glm::vec3 from(screenPoint, 0.0f);
    const float t = glm::dot(normal, origin - from) / normal.z;
    const glm::vec3 local = inverseTransformPoint(from + glm::vec3(0.0f, 0.0f, t));
    return rect().contains({local.x, local.y});
}

}  // namespace engine
