/*
 * Loads small worlds built in code and checks what the start-up components do to the SDK call
 * lists, the frame settings, the log and the dispatcher as scenes load, frames run and the app
 * pauses, gains focus or quits. The scene builders are plain functions with no access to a
 * fixture, so a recording subclass, an event listener and the SDK switch share file-level
 * variables. The fixture's constructor resets those variables and sets the build list. Most
 * initializer tests then call load() and drive the world from there, while the manager's test adds
 * its component directly.
 */
#include "game/app/ApplicationInitializer.h"
#include "game/app/ApplicationManager.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/EventHandler.h"

#include "engine/core/Time.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/SocialSdk.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Hook names in the order they ran. It outlives a single test, so the fixture clears it before
// each one, and a test clears it again when it cares only about later calls.
std::vector<std::string> hookCalls;

// Records the hooks; the game's own class leaves them empty.
class RecordingInitializer : public ApplicationInitializer {
    BL_COMPONENT(RecordingInitializer)
public:
    void setLanguage() override { hookCalls.push_back("setLanguage"); }
    void setConfigData() override { hookCalls.push_back("setConfigData"); }
    void updateGameData() override { hookCalls.push_back("updateGameData"); }
    void setDatabaseOperations() override { hookCalls.push_back("setDatabaseOperations"); }
};

// Hears "SceneLoaded" through the dispatcher's global key.
std::vector<std::string> loadedEvents;
void onSceneLoadedEvent(engine::Object* sender, Tovik::Event<engine::Scene>& e) {
    // The cast shows who sent the event, so one string checks both scene and sender: "Other from
    // initializer" for the Other scene, plain "Other" if something else had sent it.
    loadedEvents.push_back(e.data().name() + (dynamic_cast<ApplicationInitializer*>(sender) ? " from initializer" : ""));
}

// buildGame reads this while the scene is being built, so a test has to change it before load().
bool useSdkInNextBuild = true;

void buildGame(engine::Scene scene) {
    engine::GameObject::create("Dispatcher", scene).addComponent<Tovik::Dispatcher>();
    auto& init = engine::GameObject::create("ApplicationInitializer", scene).addComponent<RecordingInitializer>();
    // Set after addComponent, so the SDK-off test relies on the component not having acted on the
    // setting by then.
    init.setUseSocialSdk(useSdkInNextBuild);
}
// Has neither dispatcher nor initializer, so whatever still answers after a Single load of this
// scene was carried over from the first one.
void buildOther(engine::Scene scene) { engine::GameObject::create("Other", scene); }

class ApplicationInitializerTest : public testing_support::WorldTest {
protected:
    ApplicationInitializerTest() {
        hookCalls.clear();
        loadedEvents.clear();
        useSdkInNextBuild = true;
        // Game must stay at index 0, because load() and the reload test ask for it by number;
        // Other is loaded by name.
        world->setBuildList({{"Game", buildGame}, {"Other", buildOther}});
    }
    void load() {
        // The dispatcher exists only once this scene is built, so the listener is added afterwards
        // and hears nothing sent during this first load.
        world->loadScene(0);
        if (auto* d = Tovik::Dispatcher::instance())
            d->add<engine::Scene>(ApplicationInitializer::SCENE_LOADED,
                                  Tovik::EventHandler<engine::Scene>::bind<&onSceneLoadedEvent>());
    }
};

TEST_F(ApplicationInitializerTest, CreationStartsTheSdkAndFirstFrameRunsTheHooks) {
    // Starts at 1 so that the drop to 0 in the first frame shows as a change.
    engine::Time::setVSyncCount(1);
    load();
    EXPECT_EQ(log.count("[ApplicationInitializer::Awake] SingletonDontDestroy object initialized."), 1);
    // The SDK is asked twice: the first answer leads to initialize, the second, once that has
    // succeeded, to activateApp.
    EXPECT_THAT(engine::SocialSdk::calls(), ElementsAre("isInitialized", "initialize", "isInitialized", "activateApp"));
    EXPECT_EQ(log.count("[ApplicationInitializer::initCallback]"), 1);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(engine::Time::vSyncCount(), 1);  // not before the first frame
    EXPECT_THAT(hookCalls, IsEmpty());

    frames(1);
    EXPECT_EQ(log.count("[ApplicationInitializer::applicationDidStart]"), 1);
    EXPECT_EQ(engine::Time::vSyncCount(), 0);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_THAT(hookCalls, ElementsAre("setLanguage", "setConfigData", "updateGameData", "setDatabaseOperations"));
    // Further frames must not run the start again, so the count stays at 1.
    frames(5);
    EXPECT_EQ(log.count("[ApplicationInitializer::applicationDidStart]"), 1);
    EXPECT_EQ(ApplicationInitializer::instance()->gameObject().scene(), world->keptScene());
}

TEST_F(ApplicationInitializerTest, FailedSdkStartIsOnlyLogged) {
    // Has to come before load(), since the SDK is started while the scene loads.
    engine::SocialSdk::setInitializationSucceeds(false);
    load();
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "[ApplicationInitializer::initCallback] Failed to Initialize the Social SDK"), 1);
    EXPECT_EQ(engine::SocialSdk::activationCount(), 0);
    // A failed SDK does not hold up the rest of the start.
    frames(1);
    EXPECT_EQ(log.count("[ApplicationInitializer::applicationDidStart]"), 1);
}

TEST_F(ApplicationInitializerTest, WithoutSocialSdkCreationCallsNothingButResumeStillReports) {
    useSdkInNextBuild = false;
    // The setting is read at creation: build the scene with it off.
    load();
    EXPECT_THAT(engine::SocialSdk::calls(), IsEmpty());
    world->setPaused(true);
    world->setPaused(false);  // the SDK is not up: nothing to report
    // One entry for a pause and a resume: only one of the two changes asks the SDK.
    EXPECT_THAT(engine::SocialSdk::calls(), ElementsAre("isInitialized"));
    // The test starts the SDK itself with empty callbacks, so the single activation counted below
    // can come only from the next resume.
    engine::SocialSdk::initialize([] {}, [](bool) {});
    world->setPaused(true);
    world->setPaused(false);
    EXPECT_EQ(engine::SocialSdk::activationCount(), 1);
    EXPECT_EQ(log.count("[ApplicationInitializer::OnApplicationPause] pause: True"), 2);
    EXPECT_EQ(log.count("[ApplicationInitializer::OnApplicationPause] pause: False"), 2);
}

TEST_F(ApplicationInitializerTest, SdkVisibilityFreezesAndRestoresScaledTime) {
    load();
    engine::SocialSdk::setGameShown(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::SocialSdk::setGameShown(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ApplicationInitializerTest, OnlyGainingFocusLogsAndUpdatesGameData) {
    load();
    frames(1);
    // Drops the four hooks of the first frame, updateGameData among them, which would otherwise
    // hide what the focus change adds.
    hookCalls.clear();
    world->setFocus(false);
    EXPECT_THAT(hookCalls, IsEmpty());
    EXPECT_EQ(log.count("[ApplicationInitializer::OnApplicationFocus]"), 0);
    world->setFocus(true);
    EXPECT_THAT(hookCalls, ElementsAre("updateGameData"));
    EXPECT_EQ(log.count("[ApplicationInitializer::OnApplicationFocus]"), 1);
}

TEST_F(ApplicationInitializerTest, EveryLoadLogsAndSendsSceneLoaded) {
    load();
    frames(1);
    world->loadScene("Other", engine::LoadSceneMode::Additive);
    world->loadScene("Other", engine::LoadSceneMode::Single);
    EXPECT_EQ(log.count("Loaded scene: Other mode: Additive"), 1);
    EXPECT_EQ(log.count("Loaded scene: Other mode: Single"), 1);
    // Game is missing because the listener was added after its load. The second entry shows that
    // dispatcher, listener and initializer all outlived the Single load.
    EXPECT_THAT(loadedEvents, ElementsAre("Other from initializer", "Other from initializer"));
}

TEST_F(ApplicationInitializerTest, ReloadedCopyIsDestroyedButStillReportsAnActivation) {
    load();
    frames(1);
    const auto* first = ApplicationInitializer::instance();
    // Moved away from 60 so that finding 60 again below proves the second copy set it before it
    // was destroyed.
    engine::Time::setTargetFrameRate(30);
    world->loadScene(0);
    EXPECT_EQ(log.count("[RecordingInitializer::Awake] 'RecordingInitializer' already created! GameObject has other "
                        "components, so just destroying newly created component."),
              0);  // the slot is the base's: the name is the singleton's own
    EXPECT_EQ(log.count("[ApplicationInitializer::Awake] 'ApplicationInitializer' already created! GameObject has other "
                        "components, so just destroying newly created component."),
              1);
    // One activation from the first initializer and one from the copy.
    EXPECT_EQ(engine::SocialSdk::activationCount(), 2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(ApplicationInitializer::instance(), first);
    EXPECT_EQ(engine::findObjectsOfType<ApplicationInitializer>().size(), 1u);
}

TEST_F(ApplicationInitializerTest, QuitRunsSaveHookAndLookupsStillFindIt) {
    load();
    frames(1);
    hookCalls.clear();
    world->quit();
    EXPECT_THAT(hookCalls, ElementsAre("setDatabaseOperations"));
    EXPECT_NE(ApplicationInitializer::instance(), nullptr);
}

class ApplicationManagerTest : public testing_support::WorldTest {};

TEST_F(ApplicationManagerTest, FirstFrameStartsBothSdksAndTheFrameRate) {
    // Unlike the initializer, the manager leaves the SDKs alone until its first frame.
    engine::GameObject::create("App").addComponent<ApplicationManager>();
    EXPECT_THAT(engine::SocialSdk::calls(), IsEmpty());
    frames(1);
    EXPECT_THAT(engine::SocialSdk::calls(), ElementsAre("isInitialized", "initialize", "isInitialized", "activateApp"));
    EXPECT_THAT(engine::AnalyticsSdk::calls(), ElementsAre("initialize"));
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    // The manager logs this line under the initializer's name, though this test creates no
    // initializer.
    EXPECT_EQ(log.count("[ApplicationInitializer::initCallback]"), 1);
}

}  // namespace
