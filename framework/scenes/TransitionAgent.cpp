/*
 * Drives the loading screen from callbacks, frame updates and progress events. The transition's
 * own completion callback moves each half forward, so nothing here polls it. _showLoadingBar is
 * the switch shared by all paths: transitionIn takes it from the transition, and
 * hideLoadingWidgets clears it. While it is off, neither update nor a progress report moves the
 * bar. The transition image is required, whereas the bar, its background and the label may each be
 * null.
 */
#include "framework/scenes/TransitionAgent.h"

#include "framework/core/EventHandler.h"
#include "framework/core/TovikExtensions.h"
#include "framework/scenes/FloatText.h"
#include "framework/scenes/SceneEvents.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tovik {

namespace {

// Adding and removing the listener both build the handler here, so the two name the same method
// and object.
EventHandler<float> progressHandler(TransitionAgent& agent) {
    return EventHandler<float>::bind<&TransitionAgent::onSceneLoadingProgress>(agent);
}

void enableWidget(engine::Component* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}

}  // namespace

void TransitionAgent::setWidgets(engine::Image* transitionImage, engine::Image* loadingBar, engine::Image* loadingBarBG,
                                 engine::Text* progressText) {
    _transitionImage = engine::Ref<engine::Image>(transitionImage);
    _loadingBar = engine::Ref<engine::Image>(loadingBar);
    _loadingBarBG = engine::Ref<engine::Image>(loadingBarBG);
    _progressText = engine::Ref<engine::Text>(progressText);
}

void TransitionAgent::awake() {
    // The label keeps whatever state the scene gave it.
    enableWidget(_transitionImage.get(), false);
    enableWidget(_loadingBar.get(), false);
    enableWidget(_loadingBarBG.get(), false);
}

void TransitionAgent::onEnable() {
    TovikExtensions::addListener<float>(*this, SceneEvents::SCENE_LOADING_PROGRESS, progressHandler(*this));
}

void TransitionAgent::onApplicationQuit() {
    TovikExtensions::removeListener<float>(*this, SceneEvents::SCENE_LOADING_PROGRESS, progressHandler(*this));
}

void TransitionAgent::requireTransition(const char* where, const ISceneTransition* transition) {
    if (!transition)
        throw std::logic_error(std::string("[TransitionAgent::") + where +
                               "] The transition is null: pass one, such as DefaultTransition::defaultTransition().");
}

engine::Image& TransitionAgent::requiredTransitionImage(const char* where) const {
    engine::Image* image = _transitionImage.get();
    if (!image)
        throw std::logic_error(std::string("[TransitionAgent::") + where +
                               "] _transitionImage is not set (or was destroyed): give the agent its full-screen image.");
    return *image;
}

void TransitionAgent::transitionIn(std::shared_ptr<ISceneTransition> transition, Callback onTransitionComplete) {
    requireTransition("transitionIn", transition.get());
    engine::Image& image = requiredTransitionImage("transitionIn");
    _fakeLoading.resetTimer();
    image.setEnabled(true);
    // The transition may finish after the agent is gone. The Ref then gives null and the caller's
    // callback is dropped.
    const engine::Ref<TransitionAgent> self(this);
    ISceneTransition& t = *transition;
    // The captured shared_ptr keeps the transition alive for as long as it holds this callback.
    // The lambda is mutable so that the wait routine can take the caller's callback by move, hence
    // a transition should complete only once.
    t.onTransitionIn(image, [self, transition, onTransitionComplete = std::move(onTransitionComplete)]() mutable {
        TransitionAgent* agent = self.get();
        if (!agent) return;
        // Asked only after the cover is complete, so the bar never shows over a half-covered
        // scene.
        agent->_showLoadingBar = transition->showLoadingBar();
        agent->setLoadingBarState();
        const float wait = transition->waitForSecAfterTransitionIn();
        // A wait of 0.5 goes through a routine and calls back later; a wait of 0 calls back within
        // this same call.
        if (wait > 0.0f) agent->startRoutine(agent->waitForSec(wait, std::move(onTransitionComplete)));
        else if (onTransitionComplete) onTransitionComplete();
    });
}

void TransitionAgent::transitionOut(std::shared_ptr<ISceneTransition> transition, Callback onTransitionComplete) {
    requireTransition("transitionOut", transition.get());
    engine::Image& image = requiredTransitionImage("transitionOut");
    // Hiding comes before the uncover starts and also clears the flag, so a late progress report
    // cannot move the bar while the screen clears.
    hideLoadingWidgets();
    const engine::Ref<TransitionAgent> self(this);
    ISceneTransition& t = *transition;
    t.onTransitionOut(image, [self, transition, onTransitionComplete = std::move(onTransitionComplete)] {
        TransitionAgent* agent = self.get();
        if (!agent) return;
        // Fetched again rather than captured, since the image may have been destroyed while the
        // transition ran.
        if (engine::Image* shown = agent->_transitionImage.get()) shown->setEnabled(false);
        if (onTransitionComplete) onTransitionComplete();
    });
}

void TransitionAgent::setLoadingBarState() {
    if (_showLoadingBar) showLoadingWidgets();
    else hideLoadingWidgets();
}

// Empties the bar before enabling it, so the fill of an earlier load does not flash up. It does
// not set _showLoadingBar; transitionIn does that beforehand.
void TransitionAgent::showLoadingWidgets() {
    if (engine::Image* bar = _loadingBar.get()) bar->setFillAmount(0.0f);
    enableWidget(_loadingBar.get(), true);
    enableWidget(_loadingBarBG.get(), true);
    enableWidget(_progressText.get(), true);
    const engine::Image* bar = _loadingBar.get();
    _fakeLoading = FakeLoading(bar ? bar->fillAmount() : 0.0f);
}

void TransitionAgent::hideLoadingWidgets() {
    enableWidget(_loadingBar.get(), false);
    enableWidget(_loadingBarBG.get(), false);
    enableWidget(_progressText.get(), false);
    _showLoadingBar = false;
}

void TransitionAgent::update() {
    if (_showLoadingBar && _fakeLoading.isReady()) updateFakeProgress(_fakeLoading.getFakePercentage());
}

void TransitionAgent::updateFakeProgress(float fakeRatio) {
    if (!_showLoadingBar) return;
    // With the bar at 0.4, a ratio of 0.3 leaves it at 0.4, and a ratio of 1.2 fills it to 1.
    if (engine::Image* bar = _loadingBar.get()) bar->setFillAmount(std::min(std::max(fakeRatio, bar->fillAmount()), 1.0f));
}

void TransitionAgent::onSceneLoadingProgress(engine::Object*, Event<float>& e) {
    if (!_showLoadingBar) return;
    engine::Log::info("[TransitionAgent::onSceneLoadingProgress] e.data: " + detail::floatText(e.data()));
    // The last tenth of a load is activation, which only waits for us: half way is as good as done.
    float value = e.data();
    if (value >= 0.5f) {
        value = 1.0f;
        // The event is passed by reference, so whoever reads it after this handler sees 1 as well.
        e.setData(1.0f);
    }
    // Compared with the fake loader's ratio, not the bar's fill. At a ratio of 0.3, a report of
    // 0.2 changes nothing, while 0.6 has become 1 above and fills the bar.
    if (value > _fakeLoading.currentRatio()) {
        if (engine::Image* bar = _loadingBar.get()) bar->setFillAmount(value);
        _fakeLoading.updateCurrentRatio(value);
    }
}

// The callback is taken by value so that the suspended coroutine owns it; a reference could dangle
// by the time the delay ends.
engine::Routine TransitionAgent::waitForSec(float delay, Callback callback) {
    co_await engine::seconds(delay);
    if (callback) callback();
}

}  // namespace Tovik
