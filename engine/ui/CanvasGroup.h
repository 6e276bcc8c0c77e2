#pragma once
// Opacity and interaction for a whole subtree. Groups stack: the alpha a graphic shows is the product
// of every enabled group above it (up to one that ignores its parents), and any such group that
// refuses interaction or raycasts does so for everything below it.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

namespace engine {

class GameObject;

class CanvasGroup : public Component {
    BL_COMPONENT(CanvasGroup)
public:
    float alpha() const { return _alpha; }
    void setAlpha(float alpha);  // clamped to 0..1
    bool interactable() const { return _interactable; }
    void setInteractable(bool interactable) { _interactable = interactable; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void setBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    // Stop here: groups above this one have no effect on this subtree.
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void setIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    // What the groups on `object` and above it add up to.
    static float effectiveAlpha(const GameObject& object);
    static bool raycastsAllowed(const GameObject& object);
    static bool interactionAllowed(const GameObject& object);

    bool wantsFrameCallbacks() const override { return false; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
    BOOST_DESCRIBE_CLASS(CanvasGroup, (Component), (), (), (_alpha, _interactable, _blocksRaycasts, _ignoreParentGroups))
};

}  // namespace engine
