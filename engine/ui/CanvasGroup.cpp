/*
 * Works out what the canvas groups at and above an object add up to. Each query walks up the
 * parents afresh through one shared helper and keeps nothing, so a changed setting shows at the
 * next call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {

// Calls visit(group) for every enabled group that applies to `object`, nearest first.
template <class Visit> void forEachGroup(const GameObject& object, Visit&& visit) {
    // A group that ignores its parents ends the walk only after its own object is done, so its
    // sibling groups still count. A disabled group is passed over together with that flag.
    for (const GameObject* go = &object; go; go = go->parentObject()) {
        bool stop = false;
        for (CanvasGroup* g : go->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::setAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

// Groups of 0.5 and 0.8 give 0.4; no group at all gives 1.
float CanvasGroup::effectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    forEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

// The assignment inside the return records the answer and ends the walk at the first refusal.
bool CanvasGroup::raycastsAllowed(const GameObject& object) {
    bool allowed = true;
    forEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
    return allowed;
}

bool CanvasGroup::interactionAllowed(const GameObject& object) {
    bool allowed = true;
    forEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
    return allowed;
}

}  // namespace engine
