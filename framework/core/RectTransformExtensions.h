#pragma once
// Edge insets of a UI rectangle: its distances from the anchors' left, right, top and bottom edges.
namespace engine {
class RectTransform;
}  // namespace engine

namespace Tovik {

class RectTransformExtensions {
public:
    static void SetLeft(engine::RectTransform& rt, float left);      // lower-left offset x = left
    static void SetRight(engine::RectTransform& rt, float right);    // upper-right offset x = -right
    static void SetTop(engine::RectTransform& rt, float top);        // upper-right offset y = -top
    static void SetBottom(engine::RectTransform& rt, float bottom);  // lower-left offset y = bottom
};

}  // namespace Tovik
