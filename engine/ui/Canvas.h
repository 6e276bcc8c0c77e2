#pragma once
// The root of a UI tree, drawn over the 3D view (screen-space overlay). A root canvas covers the
// screen: its RectTransform is sized to the screen divided by the scale factor of the CanvasScaler on
// the same object (1 without one), and one canvas unit shows as scaleFactor() pixels, so world space
// under a root canvas is screen pixels with the origin at the bottom-left.
//
// Root canvases are drawn, and hit by the pointer, by sorting order: a higher order is on top; on a
// tie the canvas enabled later is on top. Inside a canvas later siblings draw over earlier ones and
// children over their parents. A canvas inside another one draws as part of it; disabling it hides
// its subtree.
//
// Screen changes are picked up at the start of every frame and before drawing; forceUpdateCanvases()
// or LayoutRebuilder::forceRebuildLayoutImmediate() picks them up at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class CanvasScaler;
class Graphic;
class RectTransform;

class Canvas : public Component {
    BL_COMPONENT(Canvas)
public:
    Canvas() = default;
    // A copy keeps the settings and finds its own graphics.
    Canvas(const Canvas& other) : Component(other), _sortingOrder(other._sortingOrder), _scaleFactor(other._scaleFactor) {}

    int sortingOrder() const { return _sortingOrder; }
    void setSortingOrder(int order) {
        if (order != _sortingOrder) drawListChanged();
        _sortingOrder = order;
    }

    bool isRootCanvas() const;
    // The topmost canvas at or above this one.
    Canvas& rootCanvas();
    // Screen pixels per canvas unit, as of the last refresh of the root canvas.
    float scaleFactor() const;
    RectTransform& rectTransform() const;

    // Fits a root canvas to the screen and its scaler, then lays out the layout groups below it.
    void refresh();
    // Every enabled graphic this canvas draws, back to front; kept until the next call after a change.
    const std::vector<Graphic*>& graphicsInDrawOrder() const;

    static void forceUpdateCanvases();
    // The enabled, active root canvases of the current world, back to front.
    static std::vector<Canvas*> rootCanvasesInDrawOrder();

    // The lists above are asked for several times a frame and kept between changes: a graphic or
    // canvas enabled or disabled, a sorting order set, or anything that moves GameObject's epoch.
    static void drawListChanged() { ++s_drawListEpoch; }
    static std::uint64_t drawListEpoch() { return s_drawListEpoch; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    void fitToScreen();

    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    // What the last fit to the screen was made from; while all of it stands, the fit would change nothing.
    struct Fit {
        std::uint64_t hierarchy = 0;  // epochs the lookups below were made in
        std::uint64_t components = 0;
        RectTransform* rect = nullptr;  // this object's; lives as long as the canvas
        bool root = false;
        Ref<CanvasScaler> scaler;
        bool placed = false;  // the fields below hold a fit
        int screenWidth = 0;
        int screenHeight = 0;
        float scale = 0.0f;
        std::uint64_t placementChanges = 0;
    };
    Fit _fit;
    mutable std::vector<Graphic*> _graphics;  // graphicsInDrawOrder's answer as of the epochs below
    mutable std::uint64_t _graphicsHierarchyEpoch = 0;
    mutable std::uint64_t _graphicsDrawListEpoch = 0;
    static inline std::uint64_t s_drawListEpoch = 1;
    BOOST_DESCRIBE_CLASS(Canvas, (Component), (), (), (_sortingOrder))
};

}  // namespace engine
