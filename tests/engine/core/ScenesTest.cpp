// Loading and unloading scenes from the build list, at once and asynchronously, and what survives a load.
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::LogLevel;
using engine::Ref;
using engine::Scene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Loads, unloads and creates scenes through a World and compares what happened with three records:
// the journal written by Marker components, the events written by the world's signals, and the
// names of the loaded scenes. Outside a frame a plain load is done when the call returns; inside a
// frame or during another load it waits for the frame's end, and asynchronous work moves on as
// frames run. The journal is shared by the whole file, so the fixture clears it before each test,
// while events starts empty with each fixture.
std::vector<std::string> journal;

// Writes its label into the journal on waking and on destruction, so one ElementsAre check covers
// both which objects were touched and in what order.
class Marker : public Component {
    BL_COMPONENT(Marker)
public:
    explicit Marker(std::string label = "m") : label(std::move(label)) {}
    std::string label;
    void awake() override { journal.push_back(label + ".awake"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
};

class Hooks : public Component {
    BL_COMPONENT(Hooks)
public:
    std::function<void()> onUpdated;
    void update() override {
        // Calls a copy, so the callable stays alive even if the callback replaces onUpdated or
        // destroys this component while it runs.
        if (auto h = onUpdated) h();
    }
};

class EngineModuleSpy : public engine::EngineModule {
public:
    std::vector<std::string> unloaded;
    // Takes the name during the call, when the handle must still be readable; after the unload the
    // same handle gives an empty name.
    void onSceneUnloaded(Scene scene) override { unloaded.push_back(scene.name()); }
};

// Each scene of the build list makes two objects named after it: "<name>.root" with a child "<name>.child".
engine::SceneDefinition sceneOf(const std::string& name) {
    // The name is captured by value because the build list keeps this function long after sceneOf
    // has returned.
    return {name, [name](Scene) {
                GameObject& root = GameObject::create(name + ".root");
                root.addComponent<Marker>(name + ".root");
                GameObject& child = GameObject::create(name + ".child");
                child.addComponent<Marker>(name + ".child");
                // Both objects start as roots. Parenting the child leaves one root per scene,
                // while creation order still puts root before child in the journal.
                child.transform().setParent(&root.transform());
            }};
}

class Scenes : public testing_support::WorldTest {
protected:
    Scenes() {
        journal.clear();
        // The order sets the build indices: Game is 0, Menu is 1 and Shop is 2.
        world->setBuildList({sceneOf("Game"), sceneOf("Menu"), sceneOf("Shop")});
        world->sceneLoaded.connect([this](Scene s, LoadSceneMode m) {
            events.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        world->sceneUnloaded.connect([this](Scene s) { events.push_back("unloaded " + s.name()); });
        world->activeSceneChanged.connect([this](Scene from, Scene to) {
            // The old scene may be unloaded already when this signal comes, and its name would
            // then read as empty, so an invalid handle is written as "-".
            events.push_back("active " + (from.isValid() ? from.name() : std::string("-")) + " > " + to.name());
        });
    }

    std::vector<std::string> loadedNames() const {
        std::vector<std::string> out;
        for (Scene s : world->loadedScenes()) out.push_back(s.name());
        return out;
    }

    // Runs `f` inside the next frame's update.
    void duringAFrame(std::function<void()> f) {
        GameObject& go = GameObject::create("Runner");
        // A Ref, not the plain reference, because a load asked for by f can destroy the runner at
        // the end of this very frame.
        Ref<GameObject> ref(go);
        bool ran = false;
        go.addComponent<Hooks>().onUpdated = [&ran, f] {
            // Set before f is called, so f runs once even if the runner is updated again.
            if (ran) return;
            ran = true;
            f();
        };
        frames(1);
        // The hook holds a reference to the local flag, so a runner that survived the frame must
        // be gone before this function returns.
        if (ref) engine::destroyImmediate(*ref);
        ASSERT_TRUE(ran);
    }

    std::vector<std::string> events;
};

TEST_F(Scenes, BuildListNamesTheScenes) {
    EXPECT_EQ(world->buildIndexOf("Game"), 0);
    EXPECT_EQ(world->buildIndexOf("Shop"), 2);
    // An unknown name gives -1 and no exception.
    EXPECT_EQ(world->buildIndexOf("Nope"), -1);
    EXPECT_EQ(world->buildList().size(), 3u);
}

TEST_F(Scenes, SingleLoadOutsideAFrameHappensAtOnceAndWakesTheSceneFirst) {
    world->loadScene(0);
    // Root wakes before child, in the order the build function made them.
    EXPECT_THAT(journal, ElementsAre("Game.root.awake", "Game.child.awake"));
    EXPECT_THAT(loadedNames(), ElementsAre("Game"));
    EXPECT_EQ(world->activeScene().name(), "Game");
    EXPECT_EQ(world->activeScene().buildIndex(), 0);
    EXPECT_TRUE(world->activeScene().isLoaded());
    // The world starts with a scene named Untitled, and a single load removes it too. It is
    // unloaded before the active scene changes, which is why the old name reads "-", and the
    // loaded signal comes last.
    EXPECT_THAT(events, ElementsAre("unloaded Untitled", "active - > Game", "loaded Game single"));
    Scene game = world->activeScene();
    ASSERT_EQ(game.rootCount(), 1);
    EXPECT_EQ(game.rootGameObjects()[0]->name(), "Game.root");
    EXPECT_EQ(game.rootGameObjects()[0]->scene(), game);
}

TEST_F(Scenes, SingleLoadDestroysEverythingButTheKeptObjects) {
    world->loadScene("Game");
    world->loadScene("Menu", LoadSceneMode::Additive);
    GameObject& manager = GameObject::create("Manager");
    manager.addComponent<Marker>("manager");
    GameObject& managerChild = GameObject::create("ManagerChild");
    managerChild.transform().setParent(&manager.transform());
    // Called on the child, yet the parent is kept as well, since a kept child under a destroyed
    // root could not live on.
    engine::dontDestroyOnLoad(managerChild);  // keeps its whole root
    Ref<GameObject> plain(GameObject::create("Plain"));
    Ref<GameObject> gameRoot(GameObject::find("Game.root"));
    // Clears the records of the setup loads, so the checks below see the Shop load alone.
    journal.clear();
    events.clear();

    world->loadScene("Shop");
    EXPECT_FALSE(plain);
    EXPECT_FALSE(gameRoot);
    // Both old scenes are torn down before Shop wakes, in load order and root before child. No
    // manager line may appear, and Plain has no Marker, so only its Ref tells that it is gone.
    EXPECT_THAT(journal, ElementsAre("Game.root.onDestroy", "Game.child.onDestroy", "Menu.root.onDestroy",
                                     "Menu.child.onDestroy", "Shop.root.awake", "Shop.child.awake"));
    EXPECT_THAT(loadedNames(), ElementsAre("Shop"));
    EXPECT_TRUE(manager.keptAcrossLoads());
    EXPECT_TRUE(managerChild.keptAcrossLoads());
    EXPECT_TRUE(manager.activeInHierarchy());
    EXPECT_EQ(manager.scene(), world->keptScene());
    EXPECT_EQ(GameObject::find("Manager"), &manager);
    // Menu is still loaded when Game goes, but it must not become active for a moment in between.
    EXPECT_THAT(events, ElementsAre("unloaded Game", "unloaded Menu", "active - > Shop", "loaded Shop single"))
        << "one change of the active scene, from the old (now unloaded) one to the new";

    // A second load shows that the mark lasts and was not used up by the first.
    world->loadScene("Game");
    EXPECT_EQ(GameObject::find("ManagerChild"), &managerChild) << "kept across every load";
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveScene) {
    world->loadScene("Game");
    events.clear();
    world->loadScene("Menu", LoadSceneMode::Additive);
    EXPECT_THAT(loadedNames(), ElementsAre("Game", "Menu"));
    EXPECT_EQ(world->activeScene().name(), "Game");
    EXPECT_THAT(events, ElementsAre("loaded Menu additive"));
    // Two loaded scenes with two marked objects each make four.
    EXPECT_EQ(engine::findObjectsOfType<Marker>().size(), 4u);
    EXPECT_TRUE(world->setActiveScene(world->sceneByName("Menu")));
    EXPECT_EQ(GameObject::create("New").scene().name(), "Menu") << "new objects go into the active scene";
    // The scene of kept objects and an invalid handle are both refused with false, and the active
    // scene stays Menu.
    EXPECT_FALSE(world->setActiveScene(world->keptScene()));
    EXPECT_FALSE(world->setActiveScene(Scene()));
    EXPECT_EQ(world->activeScene().name(), "Menu");
}

TEST_F(Scenes, LoadRequestedInsideAFrameWaitsForItsEnd) {
    world->loadScene("Game");
    Ref<GameObject> gameRoot(GameObject::find("Game.root"));
    bool stillThereInTheFrame = false;
    duringAFrame([&] {
        world->loadScene("Menu");
        // Read right after the request and still inside update, where the old scene must be
        // untouched.
        stillThereInTheFrame = gameRoot && world->activeScene().name() == "Game";
    });
    EXPECT_TRUE(stillThereInTheFrame);
    EXPECT_FALSE(gameRoot);
    EXPECT_THAT(loadedNames(), ElementsAre("Menu"));
}

TEST_F(Scenes, UnknownScenesAreLoggedAndNothingChanges) {
    world->loadScene("Game");
    log.clear();
    world->loadScene("Nope");
    // The list has three scenes, so index 7 is past its end.
    world->loadScene(7);
    EXPECT_EQ(world->loadSceneAsync("Nope"), nullptr);
    EXPECT_EQ(world->loadSceneAsync(-1), nullptr);
    EXPECT_EQ(world->unloadSceneAsync(world->keptScene()), nullptr);
    EXPECT_EQ(world->unloadSceneAsync(Scene()), nullptr);
    // Two plain loads, two asynchronous loads and two unloads fail, and each leaves exactly one
    // error line, so the count is six. This needs the log cleared after the Game load.
    ASSERT_EQ(log.lines().size(), 6u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_THAT(line.text, ::testing::MatchesRegex("\\[World::(loadScene|loadSceneAsync|unloadSceneAsync)\\] .+"));
    }
    EXPECT_THAT(loadedNames(), ElementsAre("Game"));
}

TEST_F(Scenes, AsyncLoadReportsProgressAndCompletesOnce) {
    world->loadScene("Game");
    auto op = world->loadSceneAsync("Menu", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    int completions = 0;
    op->onCompleted([&](engine::AsyncOperation& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
        // Completion is heard after the scene's objects exist, so callers may look them up from
        // the callback.
        EXPECT_NE(GameObject::find("Menu.root"), nullptr) << "the scene is there when completion is heard";
    });
    std::vector<float> progress{op->progress()};
    // The cap of 100 samples makes a load that never finishes fail at the assertion below instead
    // of looping forever.
    while (!op->isDone() && progress.size() < 100) {
        frames(1);
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // One sample is taken before any frame, so more than two samples means at least two frames.
    EXPECT_GT(progress.size(), 2u) << "an asynchronous load takes more than one frame";
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(loadedNames(), ElementsAre("Game", "Menu"));
    int late = 0;
    op->onCompleted([&](engine::AsyncOperation&) { ++late; });
    EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
    frames(3);
    // Further frames must not report the same completion again.
    EXPECT_EQ(completions, 1);
}

TEST_F(Scenes, AsyncLoadCanHoldItsActivation) {
    world->loadScene("Game");
    auto op = world->loadSceneAsync("Menu");
    op->setAllowSceneActivation(false);
    // Many more frames than needed, to show that the load parks at 0.9 and builds nothing while
    // activation is held back.
    frames(20);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(GameObject::find("Menu.root"), nullptr);
    EXPECT_THAT(loadedNames(), ElementsAre("Game"));
    op->setAllowSceneActivation(true);
    // One frame is enough once activation is allowed, because the waiting part is already over.
    // With no mode given the load is single, so Game goes.
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_THAT(loadedNames(), ElementsAre("Menu"));
    EXPECT_EQ(world->activeScene().name(), "Menu");
}

TEST_F(Scenes, AsyncSingleLoadKeepsTheKeptObjects) {
    world->loadScene("Game");
    GameObject& kept = GameObject::create("Kept");
    kept.addComponent<Marker>("kept");
    engine::dontDestroyOnLoad(kept);
    auto op = world->loadSceneAsync("Shop");
    ASSERT_TRUE(driver.runUntil([&] { return op->isDone(); }, 30));
    EXPECT_THAT(loadedNames(), ElementsAre("Shop"));
    EXPECT_EQ(GameObject::find("Kept"), &kept);
    EXPECT_EQ(GameObject::find("Game.root"), nullptr);
    // The journal still holds the waking lines from the setup, so only the absence of this one
    // entry is checked.
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("kept.onDestroy")));
}

TEST_F(Scenes, UnloadDestroysTheSceneAndMovesTheActiveScene) {
    world->loadScene("Game");
    world->loadScene("Menu", LoadSceneMode::Additive);
    auto& spy = world->addModule<EngineModuleSpy>();
    // The first scene loaded stays active after the additive load, so this handle names Game, and
    // its unload forces a new active scene.
    Scene game = world->activeScene();
    journal.clear();
    events.clear();
    auto op = world->unloadSceneAsync(game);
    ASSERT_NE(op, nullptr);
    // Unlike a plain load, an unload outside a frame does not happen at once; the handle stays
    // good until the next frame.
    EXPECT_TRUE(game.isLoaded()) << "the unload happens in a frame";
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(game.isLoaded());
    EXPECT_FALSE(game.isValid());
    EXPECT_EQ(game.name(), "") << "a stale handle reads as invalid";
    EXPECT_THAT(journal, ElementsAre("Game.root.onDestroy", "Game.child.onDestroy"));
    // Menu, the scene that is left, becomes active only after Game is gone, so the old side reads
    // "-" here as well.
    EXPECT_THAT(events, ElementsAre("unloaded Game", "active - > Menu"));
    EXPECT_THAT(spy.unloaded, ElementsAre("Game"));
    EXPECT_THAT(loadedNames(), ElementsAre("Menu"));
    EXPECT_EQ(world->activeScene().name(), "Menu");
}

TEST_F(Scenes, ObjectKeptWhileItsSceneIsBuiltWakesWithTheScene) {
    // Replaces the fixture's list. Boot moves its manager to the kept scene while the build
    // function is still running, before anything has woken.
    world->setBuildList({{"Boot", [](Scene) {
                              GameObject& m = GameObject::create("Manager");
                              m.addComponent<Marker>("manager");
                              engine::dontDestroyOnLoad(m);
                              GameObject::create("Other").addComponent<Marker>("other");
                          }},
                         sceneOf("Game")});
    world->loadScene("Boot");
    // The manager wakes once, in creation order before Other, although it has already left the
    // scene being built.
    EXPECT_THAT(journal, ElementsAre("manager.awake", "other.awake"));
    GameObject* manager = GameObject::find("Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->keptAcrossLoads());
    world->loadScene("Game");
    EXPECT_EQ(GameObject::find("Manager"), manager);
}

TEST_F(Scenes, ALoadAskedForDuringALoadWaitsForTheFrameEnd) {
    class Redirect : public Component {
        BL_COMPONENT(Redirect)
    public:
        // Runs while Boot is still being loaded. Carrying out this request on the spot would
        // unload Boot in the middle of its own waking.
        void awake() override { engine::World::current().loadScene("Game"); }
    };
    world->setBuildList({sceneOf("Game"), {"Boot", [](Scene) { GameObject::create("Redirect").addComponent<Redirect>(); }}});
    world->loadScene("Boot");
    // Boot's load finishes in full first, and the redirect is still pending when the outer call
    // returns.
    EXPECT_THAT(loadedNames(), ElementsAre("Boot"));
    EXPECT_EQ(world->activeScene().name(), "Boot");
    EXPECT_NE(GameObject::find("Redirect"), nullptr);
    frames(1);
    EXPECT_THAT(loadedNames(), ElementsAre("Game"));
    EXPECT_EQ(world->activeScene().name(), "Game");
    EXPECT_EQ(GameObject::find("Redirect"), nullptr);
}

TEST_F(Scenes, AThrowingListenerEndsOnlyItselfAndTheFrameGoesOn) {
    // Connected before the counting listener, so the counter proves that the signal goes on past
    // the exception.
    world->sceneLoaded.connect([](Scene, LoadSceneMode) { throw std::runtime_error("listener failed"); });
    int after = 0;
    world->sceneLoaded.connect([&](Scene, LoadSceneMode) { ++after; });
    GameObject& doomed = GameObject::create("Doomed");
    Ref<GameObject> doomedRef(doomed);
    // Additive, so the load itself leaves Doomed alone and only the destroy call below can remove
    // it.
    auto op = world->loadSceneAsync("Menu", LoadSceneMode::Additive);
    op->onCompleted([](engine::AsyncOperation&) { throw std::runtime_error("completion failed"); });
    int completed = 0;
    op->onCompleted([&](engine::AsyncOperation&) { ++completed; });
    ASSERT_TRUE(driver.runUntil([&] { return op->isDone(); }, 30));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log.count(LogLevel::Error, "listener failed"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "completion failed"), 1);
    // If an exception left the world marked as inside a frame, later loads would wait when they
    // should run at once.
    EXPECT_FALSE(world->inFrame()) << "the frame ran to its end";
    engine::destroy(doomed);
    frames(1);
    // The frame after the failures still carries out a requested destruction.
    EXPECT_FALSE(doomedRef);
}

TEST_F(Scenes, SceneBuildErrorsAreLoggedAndTheSceneStillLoads) {
    world->setBuildList({{"Broken", [](Scene) {
                              // Made before the throw, so it stays in the half-built scene and is
                              // woken like any other object.
                              GameObject::create("Half").addComponent<Marker>("half");
                              throw std::runtime_error("[Level::build] missing land");
                          }}});
    world->loadScene("Broken");
    EXPECT_EQ(log.count(LogLevel::Error, "[Level::build] missing land"), 1);
    EXPECT_THAT(loadedNames(), ElementsAre("Broken"));
    EXPECT_THAT(journal, ElementsAre("half.awake"));
}

TEST_F(Scenes, CreatedScenesHaveUniqueNames) {
    Scene extra = world->createScene("Extra");
    EXPECT_TRUE(extra.isLoaded());
    // A scene made by hand is loaded from the start but has no place in the build list, hence -1.
    EXPECT_EQ(extra.buildIndex(), -1);
    EXPECT_EQ(world->sceneByName("Extra"), extra);
    // A taken name gives an invalid handle and one error line, and the scene already there is left
    // as it was.
    EXPECT_FALSE(world->createScene("Extra").isValid());
    EXPECT_EQ(log.count(LogLevel::Error, "[World::createScene] A scene named 'Extra' is loaded already; pick another name."), 1);
}

}  // namespace
