#pragma once
// Shrinks its UI rectangle, when it is enabled, to its image sprite's aspect ratio: a rectangle wider
// than the sprite loses width, a taller one height; within 0.01 of the sprite's ratio nothing changes.
// The image is a button's target image when the object has a button, else the object's own image.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/image/Sprite.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

namespace Tovik::UI {

class UIAspectRatioFitter : public engine::Component {
    BL_COMPONENT(UIAspectRatioFitter)
public:
    float textureAspectRatio = 0.0f;  // sprite width / height
    float rectAspectRatio = 0.0f;     // rectangle width / height before fitting

    void calculateAspectRatioFitFrame();
    // How much the width (x) or the height (y) was shrunk; (1, 1) when nothing was.
    glm::vec2 exchangeRate() const { return _exchangeRate; }

    bool wantsFrameCallbacks() const override { return false; }

protected:
    void onEnable() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::PixelRect _textureRect;
    glm::vec2 _exchangeRate{1.0f, 1.0f};

    BOOST_DESCRIBE_CLASS(UIAspectRatioFitter, (engine::Component), (), (), ())
};

}  // namespace Tovik::UI
