/*
 * Both halves of the transition run through one helper that changes the image's alpha and then
 * calls the completion. They differ only in the target alpha and in which duration they read.
 */
#include "framework/scenes/DefaultTransition.h"

#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"

#include <utility>

namespace Tovik {

namespace {

void fade(engine::Image& image, float endAlpha, float duration, ISceneTransition::Callback onComplete) {
    // No tween is made on this path, so the completion runs before the call returns. A caller must
    // have its own state in order before it starts the transition.
    if (duration <= 0.0f) {
        engine::Color color = image.color();
        color.a = endAlpha;
        image.setColor(color);
        if (onComplete) onComplete();
        return;
    }
    engine::doFade(image, endAlpha, duration).onComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

}  // namespace

DefaultTransition::DefaultTransition() : SceneTransition(0.0f, 0.0f, 0.0f, 0.0f) {}

std::shared_ptr<DefaultTransition> DefaultTransition::defaultTransition() { return std::make_shared<DefaultTransition>(); }

void DefaultTransition::onTransitionIn(engine::Image& transitionImage, Callback onTransitionComplete) {
    fade(transitionImage, 1.0f, transitionInDuration(), std::move(onTransitionComplete));
}

void DefaultTransition::onTransitionOut(engine::Image& transitionImage, Callback onTransitionComplete) {
    fade(transitionImage, 0.0f, transitionOutDuration(), std::move(onTransitionComplete));
}

}  // namespace Tovik
