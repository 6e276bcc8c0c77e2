/*
 * Places a group's active child rectangles one after another along the main axis and aligns each
 * one separately across it. setLayout works out the whole block's length first, finds where it
 * starts, then moves a cursor from child to child. Enabling and disabling only notify the
 * UiModule; no child moves until setLayout is called.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <vector>

namespace engine {

namespace {

// Pins a child to its parent's top-left corner on one axis and puts it `pos` in from that edge.
void setChildAlongAxis(RectTransform& child, int axis, float pos, float size, glm::vec2& anchor, glm::vec2& sizeDelta,
                       glm::vec2& anchored) {
    anchor[axis] = axis == 0 ? 0.0f : 1.0f;
    // Both anchors end up at one point, so the anchor span is zero and the size delta is the full
    // size.
    sizeDelta[axis] = size;
    // The y axis points up, so the offset is negative there: pos 10, size 40 and pivot 0.5 give
    // -30.
    anchored[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1.0f - child.pivot().y);
}

}  // namespace

void LayoutGroup::onEnable() { UiModule::ofCurrentWorld().layoutGroupEnabled(); }

void LayoutGroup::onDisable() {
    if (UiModule* ui = UiModule::findInCurrentWorld()) ui->layoutGroupDisabled();
}

void LayoutGroup::setLayout() {
    RectTransform* own = rectTransformOf(gameObject());
    if (!own) return;
    std::vector<RectTransform*> children;
    for (std::size_t i = 0; i < own->childCount(); ++i) {
        auto* c = dynamic_cast<RectTransform*>(own->child(i));
        if (c && c->gameObject().activeSelf()) children.push_back(c);
    }
    // Also keeps the unsigned size() - 1 below from wrapping around.
    if (children.empty()) return;

    const int main = _mainAxis;
    const int cross = 1 - main;
    const glm::vec2 area = own->rect().size();
    const float startPad[2] = {_padding.left, _padding.top};
    const float available[2] = {area.x - _padding.left - _padding.right, area.y - _padding.top - _padding.bottom};
    const float align[2] = {horizontalFactor(_childAlignment), verticalFactorFromTop(_childAlignment)};

    float total = _spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* c : children) total += c->rect().size()[main];
    // With 300 available, a total of 200 and a factor of 0.5, the block starts 50 past the
    // padding.
    float cursor = startPad[main] + (available[main] - total) * align[main];

    for (RectTransform* c : children) {
        // Read before the anchors change, because a stretched child's size depends on them.
        const glm::vec2 size = c->rect().size();
        glm::vec2 anchor = c->anchorMin();
        glm::vec2 sizeDelta = c->sizeDelta();
        glm::vec2 anchored = c->anchoredPosition();
        setChildAlongAxis(*c, main, cursor, size[main], anchor, sizeDelta, anchored);
        const float crossPos = startPad[cross] + (available[cross] - size[cross]) * align[cross];
        setChildAlongAxis(*c, cross, crossPos, size[cross], anchor, sizeDelta, anchored);
        c->setAnchorMin(anchor);
        c->setAnchorMax(anchor);
        c->setSizeDelta(sizeDelta);
        c->setAnchoredPosition(anchored);
        cursor += size[main] + _spacing;
    }
}

}  // namespace engine
