#pragma once
// A cooldown ring: its image's fill runs from 1 to 0 over the given time, then the callback runs, the
// ring fades out over 0.5 s (the CanvasGroup on its object) and destroys itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <boost/describe/class.hpp>

#include <functional>

class UICooldown : public engine::Component {
    BL_COMPONENT(UICooldown)
public:
    static constexpr float FADE_OUT_SECONDS = 0.5f;

    void init(std::function<void()> onCompleted, float time = 1.0f);

    engine::Image* filledImage() const { return _filledImage.get(); }
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<engine::Image> _filledImage;

    BOOST_DESCRIBE_CLASS(UICooldown, (engine::Component), (), (), (_filledImage))
};
