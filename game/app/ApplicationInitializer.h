#pragma once
// The game's application-level component, kept for the whole run: frame rate 60 without vertical sync,
// the social-network SDK started, and the engine's application events turned into log lines, hook calls
// and the "SceneLoaded" event (datum: the loaded scene). A game derives from it to fill the four hooks
// (language, configuration, game data, save operations); here only the language is set: the game's
// localisation tables, when content gives them, for the device's language.
#include "framework/core/SingletonDontDestroy.h"
#include "framework/localization/LocalizationData.h"

#include "engine/core/Scene.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string_view>

class ApplicationInitializer : public Tovik::SingletonDontDestroy<ApplicationInitializer> {
    BL_COMPONENT(ApplicationInitializer)
public:
    static constexpr std::string_view SCENE_LOADED = "SceneLoaded";
    static constexpr int TARGET_FRAME_RATE = 60;

    ApplicationInitializer() : _useSocialSdk(true) {}

    // Hooks, in the order the first frame calls them; focus calls updateGameData, quit setDatabaseOperations.
    virtual void setLanguage();
    virtual void setConfigData() {}
    virtual void updateGameData() {}
    virtual void setDatabaseOperations() {}

    void applicationDidStart();
    void initializeSocialSdk();
    void initCallback();
    void onGameVisibilityChanged(bool isGameShown);
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    bool useSocialSdk() const { return _useSocialSdk; }
    void setUseSocialSdk(bool use) { _useSocialSdk = use; }

protected:
    // Runs the singleton's step, then the SDK and the frame rate, also on a duplicate it has just destroyed.
    void awake() override;
    void start() override { applicationDidStart(); }
    void onEnable() override;
    void onDisable() override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool pauseStatus) override;
    // Takes the place of the singleton's quit step, so lookups keep finding this component while quitting.
    void onApplicationQuit() override { setDatabaseOperations(); }
    bool wantsFrameCallbacks() const override { return false; }

private:
    bool _useSocialSdk;
    std::shared_ptr<Tovik::LocalizationData> _localizationData;
    int _sceneLoadedConnection = 0;

    BOOST_DESCRIBE_CLASS(ApplicationInitializer, (), (), (), (_useSocialSdk, _localizationData))
};
