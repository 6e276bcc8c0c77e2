#pragma once
// How a scene change covers and uncovers the screen. The transition agent hands it the full-screen
// image; each half calls its completion exactly once, when the screen is covered or clear again.
#include <functional>

namespace engine {
class Image;
}

namespace Tovik {

class ISceneTransition {
public:
    using Callback = std::function<void()>;

    virtual ~ISceneTransition() = default;

    virtual void onTransitionIn(engine::Image& transitionImage, Callback onTransitionComplete) = 0;
    virtual void onTransitionOut(engine::Image& transitionImage, Callback onTransitionComplete) = 0;

    virtual float transitionInDuration() const = 0;
    virtual void setTransitionInDuration(float seconds) = 0;
    virtual float transitionOutDuration() const = 0;
    virtual void setTransitionOutDuration(float seconds) = 0;
    // Extra wait after covering, before the new scene may activate.
    virtual float waitForSecAfterTransitionIn() const = 0;
    virtual void setWaitForSecAfterTransitionIn(float seconds) = 0;
    // Kept for transitions that want it; the agent does not wait after uncovering.
    virtual float waitForSecAfterTransitionOut() const = 0;
    virtual void setWaitForSecAfterTransitionOut(float seconds) = 0;

    virtual bool showLoadingBar() const = 0;
};

}  // namespace Tovik
