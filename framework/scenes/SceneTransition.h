/*
 * Gives a transition its timing through getters and setters, so that TransitionAgent can work with
 * an ISceneTransition without knowing the concrete look. The fields are private, so a derived
 * class reads its own durations through the getters too. Values are kept as passed, with no
 * clamping.
 */
#pragma once
// A transition base that holds the four durations. Derived transitions supply the look: the base
// versions of onTransitionIn, onTransitionOut and showLoadingBar throw.
#include "framework/scenes/ISceneTransition.h"

namespace Tovik {

class SceneTransition : public ISceneTransition {
public:
    // Both durations come first, then both waits. All four are floats, so swapped arguments
    // compile silently.
    SceneTransition(float transitionInDuration, float transitionOutDuration, float waitForSecAfterTransitionIn,
                    float waitForSecAfterTransitionOut);

    float transitionInDuration() const override { return _transitionInDuration; }
    void setTransitionInDuration(float seconds) override { _transitionInDuration = seconds; }
    float transitionOutDuration() const override { return _transitionOutDuration; }
    void setTransitionOutDuration(float seconds) override { _transitionOutDuration = seconds; }
    float waitForSecAfterTransitionIn() const override { return _waitForSecAfterTransitionIn; }
    // Zero or less means no wait: the agent then calls back as soon as the cover completes.
    void setWaitForSecAfterTransitionIn(float seconds) override { _waitForSecAfterTransitionIn = seconds; }
    float waitForSecAfterTransitionOut() const override { return _waitForSecAfterTransitionOut; }
    void setWaitForSecAfterTransitionOut(float seconds) override { _waitForSecAfterTransitionOut = seconds; }

    // An override must call onTransitionComplete when its motion ends, because the agent goes on
    // only from there.
    void onTransitionIn(engine::Image& transitionImage, Callback onTransitionComplete) override;
    void onTransitionOut(engine::Image& transitionImage, Callback onTransitionComplete) override;
    bool showLoadingBar() const override;

private:
    float _transitionInDuration;
    float _transitionOutDuration;
    float _waitForSecAfterTransitionIn;
    float _waitForSecAfterTransitionOut;
};

}  // namespace Tovik
