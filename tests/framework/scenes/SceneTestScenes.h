/*
 * Builds the scenes and the fixture that scene-change tests run on. The fixture hands four
 * builders to the world, loads the first, lets one frame pass and then picks up the manager, from
 * which it reaches the agent and the recorder. Loading events pass through the dispatcher to the
 * agent and then to the recorder, so the recorder shows the values as the agent left them. That
 * depends on the order in which the main scene's objects are created.
 */
#pragma once
// A small build for scene-change tests: "Main" with the dispatcher, the scene manager and its loading
// screen (kept across loads), a second single scene "Next", and two additive scenes.
#include "framework/core/Dispatcher.h"
#include "framework/core/TovikExtensions.h"
#include "framework/scenes/SceneEvents.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/TransitionAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/WorldFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace scenes_test {

// Hears "SceneLoadingProgress" after the agent (it registers later) and records what it is handed.
class ProgressRecorder : public engine::Component {
    BL_COMPONENT(ProgressRecorder)
public:
    // Holds values in order of arrival, read when this handler runs. An earlier listener may have
    // rewritten the event: a report of 0.6 is stored as 1.0.
    std::vector<float> progress;
    int completions = 0;

    void onProgress(engine::Object*, Tovik::Event<float>& e) { progress.push_back(e.data()); }
    void onComplete(engine::Object*, Tovik::Event<Tovik::SceneManager::SceneOperation>&) { ++completions; }

protected:
    // Listening starts when the component is enabled, so the place of addComponent in buildMain
    // decides this recorder's turn among the listeners.
    void onEnable() override {
        Tovik::TovikExtensions::addListener<float>(*this, Tovik::SceneEvents::SCENE_LOADING_PROGRESS,
                                                   Tovik::EventHandler<float>::bind<&ProgressRecorder::onProgress>(*this));
        Tovik::TovikExtensions::addListener<Tovik::SceneManager::SceneOperation>(
            *this, Tovik::SceneEvents::SCENE_LOADING_COMPLETE,
            Tovik::EventHandler<Tovik::SceneManager::SceneOperation>::bind<&ProgressRecorder::onComplete>(*this));
    }
    bool wantsFrameCallbacks() const override { return false; }
};

// Has no behaviour; a search by component type can use it to tell whether a scene's content
// exists.
class Marker : public engine::Component {
    BL_COMPONENT(Marker)
    bool wantsFrameCallbacks() const override { return false; }
};

// The RectTransform is handed over at creation, and the new object goes below the parent in the
// same scene.
inline engine::GameObject& uiObject(const std::string& name, engine::Transform& parent, engine::Scene scene) {
    engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>(), scene);
    go.transform().setParent(&parent, false);
    return go;
}

// The loading screen and the recorder hang below the manager's object, so they stay with it when
// it is kept across loads. "Dispatcher" and "MainOnly" are separate roots.
inline void buildMain(engine::Scene scene) {
    engine::GameObject::create("Dispatcher", scene).addComponent<Tovik::Dispatcher>();
    engine::GameObject& root = engine::GameObject::create("SceneManager", scene);
    auto& manager = root.addComponent<Tovik::SceneManager>();
    engine::GameObject& canvas = uiObject("TransitionCanvas", root.transform(), scene);
    canvas.addComponent<engine::Canvas>();
    auto& agent = canvas.addComponent<Tovik::TransitionAgent>();
    auto& image = uiObject("TransitionImage", canvas.transform(), scene).addComponent<engine::Image>();
    auto& background = uiObject("LoadingBarBG", canvas.transform(), scene).addComponent<engine::Image>();
    auto& bar = uiObject("LoadingBar", canvas.transform(), scene).addComponent<engine::Image>();
    // Filled horizontally, so that fillAmount, from 0 to 1, is the progress that tests read
    // through bar().
    bar.setType(engine::Image::Type::Filled);
    bar.setFillMethod(engine::Image::FillMethod::Horizontal);
    auto& label = uiObject("ProgressText", canvas.transform(), scene).addComponent<engine::Text>();
    // The bar is passed before its background, the reverse of their creation above. Both are Image
    // pointers, so a swap would still compile.
    agent.setWidgets(&image, &bar, &background, &label);
    manager.setTransitionAgent(&agent);
    // After the canvas, so that it registers after the agent.
    engine::GameObject& recorder = engine::GameObject::create("Recorder", scene);
    recorder.transform().setParent(&root.transform(), false);
    recorder.addComponent<ProgressRecorder>();
    engine::GameObject::create("MainOnly", scene).addComponent<Marker>();
}

inline void buildMarkerScene(engine::Scene scene) { engine::GameObject::create("Content", scene).addComponent<Marker>(); }

class SceneChangeTest : public testing_support::WorldTest {
protected:
    SceneChangeTest() {
        // "Main" has to stay first, because the next call loads index 0. The other three scenes
        // share one builder.
        world->setBuildList({{"Main", buildMain}, {"Next", buildMarkerScene}, {"HudA", buildMarkerScene},
                             {"HudB", buildMarkerScene}});
        world->loadScene(0);
        frames(1);  // start steps
        // These pointers are taken once, after the start steps, and are valid while the manager's
        // object lives.
        manager = Tovik::SceneManager::instance();
        agent = manager->transitionAgent();
        recorder = manager->getComponentInChildren<ProgressRecorder>();
    }

    // Dereferences what the agent holds at each call, so the widget must still exist.
    engine::Image& image() const { return *agent->transitionImage(); }
    engine::Image& bar() const { return *agent->loadingBar(); }
    // Log lines of the manager and the agent, in order.
    std::vector<std::string> sceneLines() const {
        std::vector<std::string> out;
        for (const auto& text : log.texts())
            if (text.rfind("[SceneManager::", 0) == 0 || text.rfind("[TransitionAgent::", 0) == 0) out.push_back(text);
        return out;
    }
    std::vector<std::string> loadedSceneNames() const {
        std::vector<std::string> names;
        for (const engine::Scene& s : world->loadedScenes()) names.push_back(s.name());
        return names;
    }

    Tovik::SceneManager* manager = nullptr;
    Tovik::TransitionAgent* agent = nullptr;
    ProgressRecorder* recorder = nullptr;
};

}  // namespace scenes_test
