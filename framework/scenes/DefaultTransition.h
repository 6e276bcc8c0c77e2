#pragma once
// The stock transition: the image's alpha fades to 1 to cover and back to 0 to uncover, over the
// durations (at once when a duration is 0 or less). It always shows the loading bar.
#include "framework/scenes/SceneTransition.h"

#include <memory>

namespace Tovik {

class DefaultTransition : public SceneTransition {
public:
    DefaultTransition();

    // A new transition on every call, so no caller's changes reach another.
    static std::shared_ptr<DefaultTransition> defaultTransition();

    void onTransitionIn(engine::Image& transitionImage, Callback onTransitionComplete) override;
    void onTransitionOut(engine::Image& transitionImage, Callback onTransitionComplete) override;
    bool showLoadingBar() const override { return true; }
};

}  // namespace Tovik
