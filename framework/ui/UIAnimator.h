#pragma once
// Plays a sequence of sprites on a UI image: one full pass takes _animationCompleteTime seconds of game
// time, each frame an equal share. A non-looping animator keeps its last frame and never plays again.
// Controlled manually, it shows the first frame and changes only through nextFrame and setFrame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Image.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

namespace Tovik::UI {

class UIAnimator : public engine::Component {
    BL_COMPONENT(UIAnimator)
public:
    // The frame after the one nextFrame showed last, wrapping after the last frame.
    void nextFrame();
    // Shows frame index; throws when there is no such frame.
    void setFrame(int index);

    // ---- settings and state, for code that builds an animator ----
    void setImage(engine::Image* image) { _image = image; }
    void setSprites(std::vector<std::shared_ptr<engine::Sprite>> sprites) { _sprites = std::move(sprites); }
    void setAnimationCompleteTime(float seconds) { _animationCompleteTime = seconds; }
    void setLoop(bool loop) { _loop = loop; }
    void setControlManually(bool manual) { _controlManually = manual; }
    bool animating() const { return _animate; }
    int frameIndex() const { return _frameIndex; }

    bool wantsFrameCallbacks() const override { return false; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine animate();
    void show(int index);

    engine::Ref<engine::Image> _image;
    std::vector<std::shared_ptr<engine::Sprite>> _sprites;
    float _animationCompleteTime = 1.0f;
    bool _loop = true;
    bool _controlManually = false;
    bool _animate = true;
    int _frameIndex = 0;

    BOOST_DESCRIBE_CLASS(UIAnimator, (engine::Component), (), (),
                         (_image, _sprites, _animationCompleteTime, _loop, _controlManually))
};

}  // namespace Tovik::UI
