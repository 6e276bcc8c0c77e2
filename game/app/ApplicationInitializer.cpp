/*
 * Sets the frame rate, starts the social SDK, and passes scene, focus and pause events on as log
 * lines, hook calls and a dispatched event. awake handles the SDK, and start later runs
 * applicationDidStart, which calls the hooks with the language first. The scene listener lasts
 * from onEnable to onDisable, tied together by _sceneLoadedConnection. The SDK methods keep no
 * state here and forward to app_detail.
 */
#include "game/app/ApplicationInitializer.h"

#include "game/app/SocialSdkStartup.h"

#include "framework/core/Dispatcher.h"
#include "framework/localization/Localization.h"
#include "framework/core/Event.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/SocialSdk.h"

void ApplicationInitializer::awake() {
    SingletonDontDestroy<ApplicationInitializer>::awake();
    if (_useSocialSdk) initializeSocialSdk();
    engine::Time::setTargetFrameRate(TARGET_FRAME_RATE);
}

void ApplicationInitializer::applicationDidStart() {
    engine::Log::info("[ApplicationInitializer::applicationDidStart]");
    engine::Time::setVSyncCount(0);
    engine::Time::setTargetFrameRate(TARGET_FRAME_RATE);
    setLanguage();
    setConfigData();
    updateGameData();
    setDatabaseOperations();
}

void ApplicationInitializer::setLanguage() {
    // Without a table from content, Localization is not initialised here.
    if (_localizationData) Tovik::Localization::init(_localizationData);
}

void ApplicationInitializer::onEnable() {
    // The listener captures a Ref instead of `this`, so a scene loaded after the component is gone
    // finds null and does nothing.
    const engine::Ref<ApplicationInitializer> self(this);
    _sceneLoadedConnection = engine::World::current().sceneLoaded.connect([self](engine::Scene scene, engine::LoadSceneMode mode) {
        if (ApplicationInitializer* initializer = self.get()) initializer->OnSceneLoaded(scene, mode);
    });
}

void ApplicationInitializer::onDisable() {
    // The component can be disabled when no world is left, and then there is no signal to
    // disconnect from.
    if (engine::World::exists()) engine::World::current().sceneLoaded.disconnect(_sceneLoadedConnection);
}

void ApplicationInitializer::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    engine::Log::info("Loaded scene: " + scene.name() + " mode: " + (mode == engine::LoadSceneMode::Single ? "Single" : "Additive"));
    // Nobody listens in this game; the event is there for games that do.
    if (Tovik::Dispatcher* dispatcher = Tovik::Dispatcher::instance()) {
        Tovik::Event<engine::Scene> loaded(SCENE_LOADED, scene);
        dispatcher->dispatch<engine::Scene>(this, loaded, false);
    }
}

void ApplicationInitializer::onApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    engine::Log::info("[ApplicationInitializer::OnApplicationFocus]");
    updateGameData();
}

void ApplicationInitializer::onApplicationPause(bool pauseStatus) {
    engine::Log::info(std::string("[ApplicationInitializer::OnApplicationPause] pause: ") + (pauseStatus ? "True" : "False"));
    // Only a resume reports an activation. Before the SDK is up this is skipped, since
    // initCallback reports one itself on success.
    if (!pauseStatus && engine::SocialSdk::isInitialized()) engine::SocialSdk::activateApp();
}

void ApplicationInitializer::initializeSocialSdk() { app_detail::initializeSocialSdk(); }
void ApplicationInitializer::initCallback() { app_detail::initCallback(); }
void ApplicationInitializer::onGameVisibilityChanged(bool isGameShown) { app_detail::onGameVisibilityChanged(isGameShown); }
