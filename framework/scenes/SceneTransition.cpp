/*
 * Stores the four durations as given, unchecked, and gives the three look methods bodies that
 * throw std::logic_error. A derived class that forgets one of them still builds, and fails only
 * when that method is called.
 */
#include "framework/scenes/SceneTransition.h"

#include <stdexcept>

namespace Tovik {

SceneTransition::SceneTransition(float transitionInDuration, float transitionOutDuration,
                                 float waitForSecAfterTransitionIn, float waitForSecAfterTransitionOut)
    : _transitionInDuration(transitionInDuration),
      _transitionOutDuration(transitionOutDuration),
      _waitForSecAfterTransitionIn(waitForSecAfterTransitionIn),
      _waitForSecAfterTransitionOut(waitForSecAfterTransitionOut) {}

void SceneTransition::onTransitionIn(engine::Image&, Callback) {
    throw std::logic_error("[SceneTransition::onTransitionIn] This method must be overrided by the subclass.");
}

void SceneTransition::onTransitionOut(engine::Image&, Callback) {
    throw std::logic_error("[SceneTransition::onTransitionOut] This method must be overrided by the subclass.");
}

// TransitionAgent asks this once the cover has completed, so a missing override surfaces there.
bool SceneTransition::showLoadingBar() const {
    throw std::logic_error("[SceneTransition::showLoadingBar] This method must be overrided by the subclass.");
}

}  // namespace Tovik
