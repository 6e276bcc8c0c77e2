/*
 * Checks two singleton bases, BaseSingleton for objects that go with their scene and
 * SingletonDontDestroy for objects kept across loads. An instance gets into its type's slot either
 * through the base's creation step or through a lookup that searches the live objects, and later
 * lookups return what the slot holds. Subclasses that replace the creation or quit step isolate
 * those paths. Many tests compare exact log lines, so the log is cleared once the setup is done.
 */
#include "framework/core/BaseSingleton.h"
#include "framework/core/Dispatcher.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/SingletonDontDestroy.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Application.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LogLevel;
using testing::IsEmpty;

class GameManager : public Tovik::BaseSingleton<GameManager> {
    BL_COMPONENT(GameManager)
};

// Replaces the creation step without calling the base: only lookups fill its slot.
class LookupOnlyManager : public Tovik::BaseSingleton<LookupOnlyManager> {
    BL_COMPONENT(LookupOnlyManager)
protected:
    // Leaving out the base call skips the registration, the duplicate removal and the log line, so
    // several instances can live side by side.
    void awake() override {}
};

class LookupOnlyService : public Tovik::SingletonDontDestroy<LookupOnlyService> {
    BL_COMPONENT(LookupOnlyService)
protected:
    void awake() override {}
};

// Replaces the quit step: its lookups never see the run as quitting.
class StubbornService : public Tovik::SingletonDontDestroy<StubbornService> {
    BL_COMPONENT(StubbornService)
protected:
    void onApplicationQuit() override {}
};

// Looks the GameManager up from its own creation, before the GameManager's creation has run.
class EarlyCaller : public engine::Component {
    BL_COMPONENT(EarlyCaller)
public:
    // Keeps the lookup's result, since the call happens inside the scene load where a test cannot
    // observe it.
    GameManager* found = nullptr;

protected:
    void awake() override { found = GameManager::instance(); }
};

// Gives an object a second component, so a test can see that removing a duplicate leaves the rest
// of the object alone.
class Marker : public engine::Component {
    BL_COMPONENT(Marker)
};

void onFloat(engine::Object*, Tovik::Event<float>&);
// Global because the handler is bound to a plain function and has no object to count in. Reset it
// before a dispatch whose calls are to be counted.
int g_heard = 0;
void onFloat(engine::Object*, Tovik::Event<float>&) { ++g_heard; }

const std::string kNotInstantiated = "GameManager singleton object is not instantiated yet.";
// The name is the short one without its namespace, "Dispatcher" and not "Tovik::Dispatcher",
// unlike the warning after quitting, which uses the qualified name.
std::string duplicateLine(const std::string& name) {
    return "[" + name + "::Awake] '" + name +
           "' already created! GameObject has other components, so just destroying newly created component.";
}

using SingletonTest = testing_support::WorldTest;

// ---------------------------------------------------------------- creation and duplicates

TEST_F(SingletonTest, FirstPersistentInstanceTakesTheSlotAndIsKeptAcrossLoads) {
    world->setBuildList({{"Next", nullptr}});
    auto& dispatcher = GameObject::create("Events").addComponent<Tovik::Dispatcher>();
    EXPECT_EQ(log.count(LogLevel::Info, "[Dispatcher::Awake] SingletonDontDestroy object initialized."), 1);
    EXPECT_TRUE(dispatcher.gameObject().keptAcrossLoads());
    // A single load destroys what stood in the old scene, so finding the same address afterwards
    // shows that the object was really carried over.
    world->loadScene("Next");
    EXPECT_EQ(Tovik::Dispatcher::instance(), &dispatcher);
}

TEST_F(SingletonTest, DispatcherInASecondSceneIsDestroyedAndTheFirstKeepsItsRegistrations) {
    world->setBuildList({
        {"First", [](engine::Scene) { GameObject::create("Events").addComponent<Tovik::Dispatcher>(); }},
        {"Second",
         [](engine::Scene) {
             GameObject& go = GameObject::create("MoreEvents");
             go.addComponent<Marker>();
             go.addComponent<Tovik::Dispatcher>();
         }},
        {"Third", [](engine::Scene) { GameObject::create("Events").addComponent<Tovik::Dispatcher>(); }},
    });
    world->loadScene("First");
    Tovik::Dispatcher* first = Tovik::Dispatcher::instance();
    ASSERT_NE(first, nullptr);
    // This registration is the state that would be lost if a later copy took over the slot.
    first->add<float>("Progress", Tovik::EventHandler<float>::bind<&onFloat>());
    log.clear();

    // Loading additively keeps the first scene in place, so both dispatchers meet while the first
    // one's scene is still loaded.
    world->loadScene("Second", engine::LoadSceneMode::Additive);
    EXPECT_EQ(log.count(LogLevel::Info, duplicateLine("Dispatcher")), 1);
    GameObject* second = GameObject::find("MoreEvents");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getComponent<Tovik::Dispatcher>(), nullptr);
    EXPECT_NE(second->getComponent<Marker>(), nullptr);
    EXPECT_EQ(Tovik::Dispatcher::instance(), first);

    // A single load replaces both scenes, and the copy in the new one goes the same way.
    world->loadScene("Third");
    EXPECT_EQ(log.count(LogLevel::Info, duplicateLine("Dispatcher")), 2);
    ASSERT_EQ(Tovik::Dispatcher::instance(), first);
    g_heard = 0;
    // One call on the handler proves that the registration made before both loads is still there
    // and was not doubled.
    Tovik::Event<float> e("Progress", 1.0f);
    first->dispatch(nullptr, e);
    EXPECT_EQ(g_heard, 1);
    EXPECT_EQ(engine::findObjectsOfType<Tovik::Dispatcher>().size(), 1u);
}

TEST_F(SingletonTest, SceneSingletonDuplicateOnTheSameObjectGoesAndTheObjectStays) {
    GameObject& go = GameObject::create("Managers");
    auto& first = go.addComponent<GameManager>();
    // The second component finds the slot taken during its own creation and destroys itself. By
    // the next statements it is already gone from the object.
    go.addComponent<GameManager>();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"[GameManager::Awake] BaseSingleton object initialized.",
                                                     duplicateLine("GameManager")}));
    EXPECT_EQ(go.getComponents<GameManager>(), std::vector<GameManager*>{&first});
    EXPECT_FALSE(go.isDestroyed());
    EXPECT_FALSE(go.keptAcrossLoads());
    EXPECT_EQ(GameManager::instance(), &first);
}

TEST_F(SingletonTest, ComponentThatALookupPutInTheSlotBeforeItsCreationKeepsIt) {
    world->setBuildList({{"Game",
                          [](engine::Scene) {
                              // The caller is created first, so its creation step runs before the
                              // manager's, yet its lookup already finds the manager and puts it in
                              // the slot.
                              GameObject::create("Caller").addComponent<EarlyCaller>();
                              GameObject::create("Manager").addComponent<GameManager>();
                          }}});
    world->loadScene("Game");
    auto* manager = GameObject::find("Manager")->getComponent<GameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GameObject::find("Caller")->getComponent<EarlyCaller>()->found, manager);
    // When the manager's own creation runs, the slot is filled, but with the manager itself. It
    // must compare identity and not just test for a filled slot, or it would destroy itself as a
    // duplicate.
    EXPECT_EQ(log.count(duplicateLine("GameManager")), 0);
    EXPECT_EQ(log.count("[GameManager::Awake] BaseSingleton object initialized."), 1);
    EXPECT_EQ(GameManager::instance(), manager);
}

// ---------------------------------------------------------------- lookups

TEST_F(SingletonTest, SceneLookupWithoutInstanceSaysSoOnEveryCall) {
    EXPECT_EQ(GameManager::instance(), nullptr);
    // The second call shows that a failed lookup is not remembered: it searches and reports again.
    EXPECT_EQ(GameManager::instance(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Info, kNotInstantiated), 2);

    auto& manager = GameObject::create("Manager").addComponent<GameManager>();
    log.clear();
    EXPECT_EQ(GameManager::instance(), &manager);
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SingletonTest, PersistentLookupWithoutInstanceIsSilent) {
    EXPECT_EQ(Tovik::Dispatcher::instance(), nullptr);
    // Both persistent types are tried, one with the base's creation step and one without, as the
    // silence comes from the lookup.
    EXPECT_EQ(LookupOnlyService::instance(), nullptr);
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SingletonTest, LookupFindsInactiveSlotsAgainAndIgnoresInactiveComponents) {
    GameObject& hidden = GameObject::create("Hidden");
    // Deactivated before the component is added, so the component is inactive from the start and
    // the search passes over it.
    hidden.setActive(false);
    hidden.addComponent<LookupOnlyManager>();
    EXPECT_EQ(LookupOnlyManager::instance(), nullptr);

    // The earlier null result did not settle the slot, so a component that appears later is still
    // found.
    auto& found = GameObject::create("Shown").addComponent<LookupOnlyManager>();
    EXPECT_EQ(LookupOnlyManager::instance(), &found);
}

// Both types replace the creation step, since the normal one would remove the second instance
// before a lookup could see it. The expected texts are matched literally, spelling included, and
// the persistent one has two spaces before its dash.
TEST_F(SingletonTest, MoreThanOneLiveInstanceIsReportedWithTheThreadName) {
    struct Case {
        const char* base;
        std::function<void()> make;
        std::function<bool()> lookupFindsOne;
        std::string line;
    };
    const std::string thread = engine::Application::currentThreadName();
    const std::vector<Case> cases = {
        {"BaseSingleton", [] { GameObject::create("m").addComponent<LookupOnlyManager>(); },
         [] { return LookupOnlyManager::instance() != nullptr; },
         "[Singleton] Something went really wrong - there should never be more then 1 singletion! Reopening the scene "
         "might fix it. Thread: " +
             thread},
        {"SingletonDontDestroy", [] { GameObject::create("s").addComponent<LookupOnlyService>(); },
         [] { return LookupOnlyService::instance() != nullptr; },
         "[Singleton] Something went really wrong  - there should never be more then 1 singletion! Reopening the scene "
         "might fix it. Thread: " +
             thread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        c.make();
        c.make();
        // Drops whatever came before, so the one line left must come from the first lookup.
        log.clear();
        EXPECT_TRUE(c.lookupFindsOne());
        // The slot is filled now: the next lookup is a single check and says nothing.
        EXPECT_TRUE(c.lookupFindsOne());
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(log.lines().front().level, LogLevel::Error);
    }
}

TEST_F(SingletonTest, ReplacedCreationNeitherRegistersNorRemovesDuplicatesNorKeepsTheObject) {
    auto& first = GameObject::create("a").addComponent<LookupOnlyService>();
    GameObject::create("b").addComponent<LookupOnlyService>();
    EXPECT_THAT(log.lines(), IsEmpty());
    // Two survivors and an empty log show that no step outside the base's creation removes
    // duplicates.
    EXPECT_EQ(engine::findObjectsOfType<LookupOnlyService>().size(), 2u);
    EXPECT_FALSE(first.gameObject().keptAcrossLoads());
}

TEST_F(SingletonTest, DestroyedSceneSingletonIsFoundAgainInTheNewlyLoadedScene) {
    struct Case {
        const char* creation;
        std::function<void()> build;
        std::function<engine::Component*()> lookup;
    };
    // With the base creation, the new instance registers itself. With the replaced one, the slot
    // still refers to the destroyed component, so the lookup has to notice that and search again.
    const std::vector<Case> cases = {
        {"base creation", [] { GameObject::create("Manager").addComponent<GameManager>(); },
         [] { return GameManager::instance(); }},
        {"replaced creation", [] { GameObject::create("Manager").addComponent<LookupOnlyManager>(); },
         [] { return LookupOnlyManager::instance(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creation);
        world->setBuildList({{"Level", [&](engine::Scene) { c.build(); }}});
        world->loadScene("Level");
        // A reference that turns false when its object is destroyed. A raw pointer could not be
        // tested after the second load.
        engine::Ref<engine::Component> old = c.lookup();
        ASSERT_TRUE(old);
        world->loadScene("Level");
        EXPECT_FALSE(old);
        engine::Component* fresh = c.lookup();
        ASSERT_NE(fresh, nullptr);
        // The scene is compared because an address alone would not prove that the instance is new.
        EXPECT_EQ(fresh->gameObject().scene(), world->activeScene());
    }
}

// ---------------------------------------------------------------- quitting

TEST_F(SingletonTest, AfterQuitSceneLookupsWarnWithTheFullNameAndPersistentOnesAreSilent) {
    GameObject& go = GameObject::create("Managers");
    go.addComponent<GameManager>();
    go.addComponent<Tovik::ObjectPool>();
    GameObject::create("Events").addComponent<Tovik::Dispatcher>();
    world->quit();
    log.clear();

    // The silent lookup comes first, while the log is still empty. The scene lookups below add one
    // line per call, in call order, which gives three lines for one ObjectPool call and two
    // GameManager calls.
    EXPECT_EQ(Tovik::Dispatcher::instance(), nullptr);
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(Tovik::ObjectPool::instance(), nullptr);
    EXPECT_EQ(GameManager::instance(), nullptr);
    EXPECT_EQ(GameManager::instance(), nullptr);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[Singleton] Instance 'Tovik::ObjectPool' already destroyed. Returning null.",
                               "[Singleton] Instance 'GameManager' already destroyed. Returning null.",
                               "[Singleton] Instance 'GameManager' already destroyed. Returning null.",
                           }));
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST_F(SingletonTest, ReplacedQuitStepKeepsTheInstanceReachable) {
    auto& stubborn = GameObject::create("Stubborn").addComponent<StubbornService>();
    world->quit();
    // The object still exists after the quit. What makes other lookups return null is the mark set
    // by the base's quit step, which this type skips.
    EXPECT_EQ(StubbornService::instance(), &stubborn);
}

// Builds its worlds by hand instead of using the fixture, because the slot and the quitting mark
// have to be observed from one world to the next.
TEST(SingletonRuns, EachWorldStartsWithAnEmptySlotAndNotQuitting) {
    engine::Log::setConsoleEnabled(false);
    {
        // The inner block destroys this world before the second one is created.
        engine::World first;
        GameObject::create("Manager").addComponent<GameManager>();
        first.quit();
        engine::LogCapture log;
        EXPECT_EQ(GameManager::instance(), nullptr);
        EXPECT_EQ(log.count(LogLevel::Warning, "[Singleton] Instance 'GameManager' already destroyed. Returning null."), 1);
    }
    engine::World second;
    engine::LogCapture log;
    EXPECT_EQ(GameManager::instance(), nullptr);
    // The text tells the two cases apart: a quitting mark left over from the first world would
    // give the "already destroyed" warning instead.
    EXPECT_EQ(log.texts(), std::vector<std::string>{kNotInstantiated});
    auto& manager = GameObject::create("Manager").addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance(), &manager);
}

TEST(SingletonNames, QualifiedNamesKeepNamespacesAndDropAnonymousOnes) {
    EXPECT_EQ(Tovik::qualifiedTypeName<Tovik::Dispatcher>(), "Tovik::Dispatcher");
    // GameManager lives in an unnamed namespace here, and that part is left out of the name used
    // in log lines.
    EXPECT_EQ(Tovik::qualifiedTypeName<GameManager>(), "GameManager");
    EXPECT_EQ(Tovik::qualifiedTypeName<engine::Transform>(), "engine::Transform");
    EXPECT_EQ(Tovik::TypeName<Tovik::Dispatcher>::value(), "Dispatcher");
}

}  // namespace
