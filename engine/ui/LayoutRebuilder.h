#pragma once
// Layout on demand: code that reads sizes right after changing a UI tree (or the screen) asks for the
// layout now instead of at the next frame.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    // Fits the root canvas above `rect` to the screen, applies the layout groups in `rect`'s subtree
    // and places every rectangle in it.
    static void forceRebuildLayoutImmediate(RectTransform& rect);
    // Applies the layout groups of `root`'s active subtree, parents before children.
    static void applyLayoutGroups(RectTransform& root);
};

}  // namespace engine
