#pragma once
// The placement of a UI element: a rectangle laid out inside its parent's rectangle.
//
//   anchorMin, anchorMax  where the rectangle's corners are pinned in the parent (fractions of its size);
//                         equal anchors pin a point, different ones stretch with the parent
//   pivot                 the point of the own rectangle (fractions of its size) that anchoredPosition
//                         places, and around which rotation and scale act
//   anchoredPosition      the pivot's offset from the anchor reference point
//   sizeDelta             the own size minus the size of the anchor span
//   offsetMin, offsetMax  the lower-left and upper-right corners' offsets from their anchors (derived)
//
// The transform's local x and y follow these values at all times. Writing the local or world position
// (a tween, a drag) moves anchoredPosition with it, and a parent that changes size re-places its
// children. Re-parenting that keeps the world placement keeps the corners where they are (the
// anchored position and, for stretched anchors, the size delta follow); re-parenting that keeps the
// local values lays the rectangle out in the new parent by its own values.
// Create UI objects with GameObject::create(name, std::make_unique<RectTransform>()).
#include "engine/core/Transform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace engine {

class RectTransform : public Transform {
    BL_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() { wantPlacementCallbacks(); }
    RectTransform(const RectTransform& other);

    const glm::vec2& anchorMin() const { return _anchorMin; }
    void setAnchorMin(const glm::vec2& v);
    const glm::vec2& anchorMax() const { return _anchorMax; }
    void setAnchorMax(const glm::vec2& v);
    const glm::vec2& pivot() const { return _pivot; }
    void setPivot(const glm::vec2& v);
    const glm::vec2& anchoredPosition() const { return _anchoredPosition; }
    void setAnchoredPosition(const glm::vec2& v);
    const glm::vec2& sizeDelta() const { return _sizeDelta; }
    void setSizeDelta(const glm::vec2& v);
    glm::vec2 offsetMin() const;
    void setOffsetMin(const glm::vec2& v);  // moves the lower-left corner only
    glm::vec2 offsetMax() const;
    void setOffsetMax(const glm::vec2& v);  // moves the upper-right corner only
    // Gives the rectangle this size along one axis, keeping its anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in this transform's own space: its origin is the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels under an overlay canvas).
    std::array<glm::vec3, 4> getWorldCorners() const;
    // Whether a screen point (pixels, origin bottom-left) falls on the rectangle as the overlay shows it.
    bool containsScreenPoint(const glm::vec2& screenPoint) const;

    // The parent's rectangle when the parent is a RectTransform, else null.
    RectTransform* parentRectTransform() const;
    // Lays out this rectangle in its parent again, then every descendant rectangle.
    void refreshLayout();

    // Moves on with every change of this rectangle's placement, its own or its ancestors': whoever placed
    // it may skip placing it again while the count stands.
    std::uint64_t placementChanges() const { return _placementChanges; }

    void awake() override;

protected:
    void onPlacementChanged() override;

private:
    glm::vec2 anchorReferencePoint() const;
    void remember(const glm::vec2& local);
    void placeInParent();
    void layoutChanged();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    // What the last placement left: a local x and y that differ mean someone else wrote them, and a
    // parent other than _placedIn means a re-parent.
    glm::vec2 _appliedLocal{0.0f};
    glm::vec2 _appliedSize{100.0f};
    Ref<Transform> _placedIn;
    bool _placing = false;
    std::uint64_t _placementChanges = 0;
    BOOST_DESCRIBE_CLASS(RectTransform, (Transform), (), (), (_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta))
};

// The RectTransform of an object, or null when its transform is a plain one.
RectTransform* rectTransformOf(const GameObject& object);

}  // namespace engine
