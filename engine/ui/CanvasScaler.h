#pragma once
// How big one canvas unit is on the screen. With ScaleWithScreenSize the canvas keeps the reference
// resolution's layout on any screen: the scale follows the screen width, the height, or a blend of the
// two (match 0 = width, 1 = height, blended on a log scale so that halving one side and doubling the
// other cancel out).
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

namespace engine {

class CanvasScaler : public Component {
    BL_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return _uiScaleMode; }
    void setUiScaleMode(ScaleMode mode) { _uiScaleMode = mode; }
    const glm::vec2& referenceResolution() const { return _referenceResolution; }
    void setReferenceResolution(const glm::vec2& resolution);  // both sides > 0
    ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
    void setScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void setMatchWidthOrHeight(float match);  // clamped to 0..1
    // The scale of ConstantPixelSize.
    float scaleFactor() const { return _scaleFactor; }
    void setScaleFactor(float factor);  // > 0
    // Sprite pixels per canvas unit at a sprite's native size: 100 sprite units per 100 canvas units.
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void setReferencePixelsPerUnit(float ppu) { _referencePixelsPerUnit = ppu; }

    // Screen pixels per canvas unit on a screen of this size.
    float computeScaleFactor(const glm::vec2& screenSize) const;

    bool wantsFrameCallbacks() const override { return false; }

private:
    ScaleMode _uiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 _referenceResolution{800.0f, 600.0f};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
    // The last blend computed, with what it was computed from: the layout pass asks every frame.
    struct Blend {
        glm::vec2 screen{0.0f};
        glm::vec2 reference{0.0f};
        float match = -1.0f;
        float scale = 1.0f;
    };
    mutable Blend _lastBlend;
    BOOST_DESCRIBE_CLASS(CanvasScaler, (Component), (), (),
                         (_uiScaleMode, _referenceResolution, _screenMatchMode, _matchWidthOrHeight, _scaleFactor,
                          _referencePixelsPerUnit))
};

}  // namespace engine
