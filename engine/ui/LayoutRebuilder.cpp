/*
 * Brings a UI subtree's layout up to date at once: canvas first, then groups, then rectangles.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& rect) {
    if (Canvas* canvas = rect.gameObject().getComponentInParent<Canvas>()) canvas->rootCanvas().refresh();
    applyLayoutGroups(rect);
    rect.refreshLayout();
}

void LayoutRebuilder::applyLayoutGroups(RectTransform& root) {
    GameObject& go = root.gameObject();
    // An inactive object ends the descent, so groups below it are not applied.
    if (!go.activeSelf()) return;
    for (LayoutGroup* group : go.getComponents<LayoutGroup>())
        if (group->enabled()) group->setLayout();
    // A child without a RectTransform is skipped together with everything under it.
    for (std::size_t i = 0; i < root.childCount(); ++i)
        if (auto* c = dynamic_cast<RectTransform*>(root.child(i))) applyLayoutGroups(*c);
}

}  // namespace engine
