#pragma once
// Changes the main scene behind a transition, and adds or removes additive scenes.
//
// A change (loadSceneAsync / pushScene) runs: additive scenes unloaded; the load started with its
// activation held; the transition covers the screen (TransitionAgent::transitionIn); activation
// allowed and the load polled about ten times a second, each poll sent as "SceneLoadingProgress";
// when done, "SceneLoadingComplete" (local) -> progress 1, the load time logged, transitionOut;
// the manager is free again once the screen is clear. One change at a time: a request meanwhile
// is refused and logged.
//
// Additive scenes are listed by name so that one name is never loaded twice; the latest one loaded
// becomes the active scene.
#include "framework/core/Event.h"
#include "framework/core/SingletonDontDestroy.h"
#include "framework/scenes/ActiveScene.h"
#include "framework/scenes/ISceneTransition.h"
#include "framework/scenes/TransitionAgent.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tovik {

class SceneManager : public SingletonDontDestroy<SceneManager> {
    BL_COMPONENT(SceneManager)
public:
    using SceneOperation = std::shared_ptr<engine::AsyncOperation>;

    // Changes with the default transition; when the change is taken, every running tween is killed
    // (where it stands) before the cover starts. A refused or failed request kills none.
    void pushScene(const std::string& sceneName);
    void pushScene(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition);
    void loadSceneAsync(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition);

    void addScene(const std::string& sceneName);
    void loadAdditiveScene(const std::string& sceneName);
    // Without a name: the additive scene added last.
    void unloadAdditiveScene(const std::string& sceneName = "");
    void destroyAdditiveScenes();

    void onSceneLoadingComplete(engine::Object* sender, Event<SceneOperation>& e);

    // ---- settings ----
    TransitionAgent* transitionAgent() const { return _transitionAgent.get(); }
    void setTransitionAgent(TransitionAgent* agent) { _transitionAgent = engine::Ref<TransitionAgent>(agent); }

    // ---- inspection ----
    bool busy() const { return _sceneOperation != nullptr; }
    const SceneOperation& sceneOperation() const { return _sceneOperation; }
    const ActiveScene& currentScene() const { return _currentScene; }
    float sceneTotalLoadTime() const { return _sceneTotalLoadTime; }
    const std::vector<std::string>& loadedAdditiveScenes() const { return _loadedAdditiveScenes; }
    int sceneCount() const { return _sceneCount; }
    int sceneCountInBuildSettings() const { return _sceneCountInBuildSettings; }

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    void initialSceneOperations();
    void changeScene(const std::string& sceneName, std::shared_ptr<ISceneTransition> transition, bool killTweens);
    engine::Routine sceneLoading();
    TransitionAgent& requiredAgent(const char* where) const;
    void onSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void onSceneUnloaded(engine::Scene scene);
    void onActiveSceneChanged(engine::Scene current, engine::Scene next);

    engine::Ref<TransitionAgent> _transitionAgent;

    SceneOperation _sceneOperation;
    ActiveScene _currentScene;
    float _sceneTotalLoadTime = 0.0f;
    std::vector<std::string> _loadedAdditiveScenes;
    int _sceneCount = 0;
    int _sceneCountInBuildSettings = 0;

    int _loadedConnection = 0;
    int _unloadedConnection = 0;
    int _activeChangedConnection = 0;

    BOOST_DESCRIBE_CLASS(SceneManager, (), (), (), (_transitionAgent))
};

}  // namespace Tovik
