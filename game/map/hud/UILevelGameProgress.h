#pragma once
// A progress bar: the bar's right edge follows a target fill ratio, growing toward it at a set speed
// and dropping at once when the target falls below what is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>

#include <glm/vec2.hpp>

class UILevelGameProgress : public engine::Component {
    BL_COMPONENT(UILevelGameProgress)
public:
    void initialize();               // update(0)
    void update(float fillRatio);    // the new target; the bar image shows only above zero
    void update() override;          // one frame of the animation

    float ratio() const { return _ratio; }
    float animatedRatioValue() const { return _animatedRatioValue; }
    const glm::vec2& size() const { return _size; }

    void start() override;

private:
    engine::Ref<engine::Image> _background;  // artwork only
    engine::Ref<engine::Image> _progressBar;
    engine::Ref<engine::RectTransform> _progressBarRectTransform;
    float _progressAnimateSpeed = 0.1f;  // ratio units per second

    glm::vec2 _size{0.0f};
    float _ratio = 0.0f;
    float _animatedRatioValue = 0.0f;

    BOOST_DESCRIBE_CLASS(UILevelGameProgress, (engine::Component), (), (),
                         (_background, _progressBar, _progressBarRectTransform, _progressAnimateSpeed))
};
