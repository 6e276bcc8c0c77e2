/*
 * Runs one full scene change at a time, and keeps a separate list of scenes added on top. A change
 * starts the load with activation held back, covers the screen, lets the scene activate, polls
 * progress in a routine and then uncovers. _sceneOperation marks a change as under way from the
 * start of the load until the screen is clear again, and requests in that span are refused. The
 * routine reports its end through a local event, whose listener is attached only for the length of
 * one change.
 */
#include "framework/scenes/SceneManager.h"

#include "framework/core/EventHandler.h"
#include "framework/core/TovikExtensions.h"
#include "framework/scenes/DefaultTransition.h"
#include "framework/scenes/FloatText.h"
#include "framework/scenes/SceneEvents.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Tovik {

namespace {

// Used for adding and for removing the listener, so both calls name the same method on the same
// manager.
EventHandler<SceneManager::SceneOperation> completeHandler(SceneManager& manager) {
    return EventHandler<SceneManager::SceneOperation>::bind<&SceneManager::onSceneLoadingComplete>(manager);
}

const char* modeName(engine::LoadSceneMode mode) { return mode == engine::LoadSceneMode::Single ? "Single" : "Additive"; }

float realtime() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void SceneManager::start() { initialSceneOperations(); }

// The name "Main" is recorded as it stands, not read from the world. The two counts are a snapshot
// taken at this moment and are not updated by later loads.
void SceneManager::initialSceneOperations() {
    _currentScene = ActiveScene("Main", DefaultTransition::defaultTransition());
    engine::World& world = engine::World::current();
    _sceneCount = static_cast<int>(world.loadedScenes().size());
    _sceneCountInBuildSettings = static_cast<int>(world.buildList().size());
    engine::Log::info("[SceneManager::initialSceneOperations] Scene count: " + std::to_string(_sceneCount) +
                      ", Scene count in BuildSettings: " + std::to_string(_sceneCountInBuildSettings));
}

void SceneManager::onEnable() {
    engine::World& world = engine::World::current();
    // The handlers hold a Ref and test it on each call, so an event that arrives after the manager
    // is gone does nothing.
    const engine::Ref<SceneManager> self(this);
    _loadedConnection = world.sceneLoaded.connect([self](engine::Scene scene, engine::LoadSceneMode mode) {
        if (SceneManager* m = self.get()) m->onSceneLoaded(scene, mode);
    });
    _unloadedConnection = world.sceneUnloaded.connect([self](engine::Scene scene) {
        if (SceneManager* m = self.get()) m->onSceneUnloaded(scene);
    });
    _activeChangedConnection = world.activeSceneChanged.connect([self](engine::Scene current, engine::Scene next) {
        if (SceneManager* m = self.get()) m->onActiveSceneChanged(current, next);
    });
}

void SceneManager::onDisable() {
    // The world can be gone before this component is disabled, and then there is nothing left to
    // disconnect from.
    if (!engine::World::exists()) return;
    engine::World& world = engine::World::current();
    world.sceneLoaded.disconnect(_loadedConnection);
    world.sceneUnloaded.disconnect(_unloadedConnection);
    world.activeSceneChanged.disconnect(_activeChangedConnection);
}

void SceneManager::onSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    engine::Log::info("[SceneManager::OnSceneLoaded] " + scene.name() + ", Mode: " + modeName(mode));
}

void SceneManager::onSceneUnloaded(engine::Scene scene) {
    engine::Log::info("[SceneManager::OnSceneUnloaded] " + scene.name());
}

void SceneManager::onActiveSceneChanged(engine::Scene current, engine::Scene next) {
    engine::Log::info("[SceneManager::onActiveSceneChanged] Current: " + current.name() + ", Next: " + next.name());
}

// ---------------------------------------------------------------- single scene

TransitionAgent& SceneManager::requiredAgent(const char* where) const {
    // Fetched at each use and not kept, since the agent can be destroyed between the start of a
    // change and its end.
    TransitionAgent* agent = _transitionAgent.get();
    if (!agent)
        throw std::logic_error(std::string("[SceneManager::") + where +
                               "] _transitionAgent is not set (or was destroyed): point it at the loading screen's TransitionAgent.");
    return *agent;
}

// The only entry point that kills running tweens; the overload with a transition and
// loadSceneAsync() leave them running.
void SceneManager::pushScene(const std::string& sceneName) {
    changeScene(sceneName, DefaultTransition::defaultTransition(), true);
}

void SceneManager::pushScene(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition) {
    changeScene(sceneName, std::move(transition), false);
}

void SceneManager::loadSceneAsync(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition) {
    changeScene(sceneName, std::move(transition), false);
}

void SceneManager::changeScene(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition, bool killTweens) {
    destroyAdditiveScenes();
    if (_sceneOperation) {
        engine::Log::info(
            "[SceneManager::loadSceneAsync] There is an active scene operation. Cannot execute operations concurrently.");
        return;
    }
    // The agent and the transition are both checked before the load starts, so a throw leaves no
    // operation behind and the next request is not refused.
    TransitionAgent& agent = requiredAgent("loadSceneAsync");
    if (!transition)
        throw std::invalid_argument("[SceneManager::loadSceneAsync] The transition is null: pass one, or use "
                                    "pushScene(name) for the default transition.");
    SceneOperation operation = engine::World::current().loadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    // The engine has said why (an unknown name); without an operation there is nothing to cover.
    if (!operation) return;
    // Only now that the change is taken: a refused request killing every tween would stop the running
    // change's fade, and that change would never finish.
    if (killTweens) engine::Tween::killAll();
    // Holds the start time while the change runs; onSceneLoadingComplete() replaces it with the
    // elapsed seconds.
    _sceneTotalLoadTime = realtime();
    _currentScene = ActiveScene(sceneName, transition);
    // Keeps the new scene from appearing before the screen is covered.
    operation->setAllowSceneActivation(false);
    // Must be set before transitionIn(): a transition with no duration may call back at once, and
    // the callback gives up when it finds no operation.
    _sceneOperation = std::move(operation);

    const engine::Ref<SceneManager> self(this);
    agent.transitionIn(std::move(transition), [self] {
        SceneManager* manager = self.get();
        if (!manager || !manager->_sceneOperation) return;
        manager->_sceneOperation->setAllowSceneActivation(true);
        // The listener has to be in place before the routine starts, because the routine's last
        // act is to send the event it waits for.
        TovikExtensions::addListener<SceneOperation>(*manager, SceneEvents::SCENE_LOADING_COMPLETE,
                                                     completeHandler(*manager));
        manager->startRoutine(manager->sceneLoading());
    });
}

engine::Routine SceneManager::sceneLoading() {
    // A copy of its own, so the routine does not depend on the member staying set across its
    // waits.
    const SceneOperation operation = _sceneOperation;
    // Started only from the cover's callback, which checks that the change is still under way.
    BL_ASSERT(operation, "the loading routine started without a scene operation");
    float progress = 0.0f;
    bool keepPolling = true;
    while (keepPolling) {
        // Each pass sends the value found by the pass before. If the polls find 0.4 and then 1,
        // the loop sends 0 and 0.4, and the completion handler sends the final 1.
        Event<float> progressEvent(SceneEvents::SCENE_LOADING_PROGRESS, progress);
        TovikExtensions::dispatchEvent<float>(*this, progressEvent);
        co_await engine::seconds(0.1f);
        // Full progress alone does not end the loop; the operation must also report that it is
        // done.
        if (operation->progress() >= 1.0f && operation->isDone()) keepPolling = false;
        // The threshold is the smallest positive float, so in effect any change counts, and an
        // unchanged value is not logged again.
        if (std::fabs(operation->progress() - progress) > std::numeric_limits<float>::denorm_min()) {
            engine::Log::info("[SceneManager::sceneLoading] Loading progess: " +
                              detail::floatText(operation->progress() * 100.0f) + "%");
            progress = operation->progress();
        }
        co_await engine::nextFrame();
    }
    Event<SceneOperation> completeEvent(SceneEvents::SCENE_LOADING_COMPLETE, operation);
    // The last argument makes the dispatch local, which keeps the operation from listeners
    // elsewhere.
    TovikExtensions::dispatchEvent<SceneOperation>(*this, completeEvent, true);
}

void SceneManager::onSceneLoadingComplete(engine::Object*, Event<SceneOperation>&) {
    // Listened to only while a change runs; without one, the transition out would free nothing.
    BL_ASSERT(_sceneOperation, "a scene load completed while no scene change was under way");
    // The start time becomes a duration: started at 12.5 and finished at 15.0, it now holds 2.5.
    _sceneTotalLoadTime = realtime() - _sceneTotalLoadTime;
    Event<float> done(SceneEvents::SCENE_LOADING_PROGRESS, 1.0f);
    TovikExtensions::dispatchEvent<float>(*this, done);
    engine::Log::info("[SceneManager::onSceneLoadingComplete] Scenename: " + _currentScene.sceneName +
                      " Load Cost: " + detail::floatText(_sceneTotalLoadTime) + "sec. ");
    const engine::Ref<SceneManager> self(this);
    requiredAgent("onSceneLoadingComplete").transitionOut(_currentScene.transition, [self] {
        // The operation is released only once the screen is clear, so a request made during the
        // uncovering is still refused.
        if (SceneManager* manager = self.get()) manager->_sceneOperation.reset();
    });
    // Pairs with the addListener() call in changeScene(), which attaches the handler anew for each
    // change.
    TovikExtensions::removeListener<SceneOperation>(*this, SceneEvents::SCENE_LOADING_COMPLETE, completeHandler(*this));
}

// ---------------------------------------------------------------- additive scenes

void SceneManager::addScene(const std::string& sceneName) { loadAdditiveScene(sceneName); }

void SceneManager::loadAdditiveScene(const std::string& sceneName) {
    if (std::find(_loadedAdditiveScenes.begin(), _loadedAdditiveScenes.end(), sceneName) != _loadedAdditiveScenes.end()) {
        engine::Log::info("[SceneManager::loadAdditiveScene] Scene: " + sceneName + " already loaded.");
        return;
    }
    SceneOperation operation = engine::World::current().loadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    if (!operation) return;  // the engine has said why
    // The added scene becomes the active one, but only when its load has finished, since it cannot
    // be looked up as loaded before that.
    operation->onCompleted([sceneName](engine::AsyncOperation&) {
        engine::World& world = engine::World::current();
        world.setActiveScene(world.sceneByName(sceneName));
    });
    // Listed as soon as the load is requested, so a second request for the same name is turned
    // away even while the first is still loading.
    _loadedAdditiveScenes.push_back(sceneName);
}

// An empty name unloads the scene added last: with A and then B listed, B goes and A stays. A name
// that is not listed is ignored, so scenes loaded by other means are left alone.
void SceneManager::unloadAdditiveScene(const std::string& sceneName) {
    if (_loadedAdditiveScenes.empty()) return;
    std::string name;
    if (sceneName.empty()) {
        name = _loadedAdditiveScenes.back();
        _loadedAdditiveScenes.pop_back();
    } else {
        auto listed = std::find(_loadedAdditiveScenes.begin(), _loadedAdditiveScenes.end(), sceneName);
        if (listed == _loadedAdditiveScenes.end()) return;
        // Copied before the erase, which destroys the listed string.
        name = *listed;
        _loadedAdditiveScenes.erase(listed);
    }
    engine::World& world = engine::World::current();
    world.unloadSceneAsync(world.sceneByName(name));
}

// The unloads are only started here, not waited for. The list is emptied at once, so the same
// names can be added again straight away.
void SceneManager::destroyAdditiveScenes() {
    engine::World& world = engine::World::current();
    for (const std::string& name : _loadedAdditiveScenes) world.unloadSceneAsync(world.sceneByName(name));
    _loadedAdditiveScenes.clear();
}

}  // namespace Tovik
