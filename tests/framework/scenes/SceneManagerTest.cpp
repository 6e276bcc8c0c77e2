/*
 * Drives whole scene changes through the scene manager and checks what the loading screen, the
 * event listeners and the log show on the way. A push covers the screen, starts an asynchronous
 * load, waits for the cover and its delay before letting the new scene activate, then uncovers and
 * becomes free again. One change runs at a time, and a push during it is refused. Additive scenes
 * are kept in a separate list that a push empties. The tests advance time frame by frame, so a
 * state that lasts only part of a change can be examined.
 */
#include "tests/framework/scenes/SceneTestScenes.h"

#include "framework/scenes/DefaultTransition.h"
#include "framework/scenes/SceneTransition.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using scenes_test::SceneChangeTest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Covers and uncovers at once and never shows the bar.
class BarlessTransition : public Tovik::SceneTransition {
public:
    BarlessTransition() : SceneTransition(0, 0, 0, 0) {}
    void onTransitionIn(engine::Image&, Callback done) override { done(); }
    void onTransitionOut(engine::Image&, Callback done) override { done(); }
    bool showLoadingBar() const override { return false; }
};

// Gives an empty string when the line is missing, which makes the comparison with the full log
// fail instead of passing unnoticed.
std::string loadCostLine(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        if (line.rfind("[SceneManager::onSceneLoadingComplete] Scenename: ", 0) == 0) return line;
    return {};
}

// "... Load Cost: 1.25sec. " -> 1.25
float loadCostOf(const std::string& line) {
    const std::string label = "Load Cost: ";
    const auto at = line.find(label);
    if (at == std::string::npos) return -1.0f;
    // stof stops at the first character that is not part of a number, so the "sec. " after the
    // value needs no trimming.
    return std::stof(line.substr(at + label.size()));
}

TEST_F(SceneChangeTest, StartUpRecordsMainAndCountsScenes) {
    EXPECT_EQ(manager->currentScene().sceneName, "Main");
    // The recorded first scene already has a transition, of the default kind, although no push has
    // taken place.
    EXPECT_NE(dynamic_cast<Tovik::DefaultTransition*>(manager->currentScene().transition.get()), nullptr);
    EXPECT_EQ(log.count("[SceneManager::initialSceneOperations] Scene count: 1, Scene count in BuildSettings: 4"), 1);
    // The loading screen starts hidden; the label keeps its own state.
    EXPECT_FALSE(image().enabled());
    EXPECT_FALSE(bar().enabled());
    EXPECT_FALSE(agent->loadingBarBG()->enabled());
    EXPECT_TRUE(agent->progressText()->enabled());
}

TEST_F(SceneChangeTest, DefaultTransitionRunsTheWholeChangeWithBarAndEvents) {
    // Start-up has written lines of its own, and the test compares the complete list of scene
    // lines later on.
    log.clear();
    manager->pushScene("Next");
    // Covered at once, bar up at 0, activation allowed, first progress report sent.
    EXPECT_TRUE(manager->busy());
    EXPECT_TRUE(image().enabled());
    EXPECT_FLOAT_EQ(image().color().a, 1.0f);
    EXPECT_TRUE(bar().enabled());
    EXPECT_TRUE(agent->loadingBarBG()->enabled());
    EXPECT_TRUE(agent->progressText()->enabled());
    EXPECT_FLOAT_EQ(bar().fillAmount(), 0.0f);
    EXPECT_TRUE(manager->sceneOperation()->allowSceneActivation());
    EXPECT_THAT(recorder->progress, ElementsAre(0.0f));

    // The bar advances by itself, never backwards, while the load runs.
    float previousFill = 0.0f;
    int frame = 0;
    // The limit of 120 frames turns a change that hangs into a failed assertion instead of an
    // endless loop.
    while (manager->busy() && frame < 120) {
        frames(1);
        ++frame;
        // Checked again after the frame because the change may have just ended; the bar then no
        // longer belongs to a running load and is left out of the comparison.
        if (manager->busy()) {
            EXPECT_GE(bar().fillAmount(), previousFill) << "frame " << frame;
            previousFill = bar().fillAmount();
        }
    }
    ASSERT_FALSE(manager->busy());
    // Without this, a bar that stood still at 0 would satisfy the comparison in the loop.
    EXPECT_GT(previousFill, 0.0f);

    EXPECT_EQ(world->activeScene().name(), "Next");
    EXPECT_EQ(engine::GameObject::find("MainOnly"), nullptr);
    EXPECT_NE(engine::GameObject::find("Content"), nullptr);
    // The poll and the completion's final 1; the local completion event reaches only the manager.
    EXPECT_THAT(recorder->progress, ElementsAre(0.0f, 1.0f));
    EXPECT_EQ(recorder->completions, 0);
    // Uncovered, everything hidden again.
    EXPECT_FALSE(image().enabled());
    // Both the enabled flag and the alpha must be back, since the next cover starts from this
    // image.
    EXPECT_FLOAT_EQ(image().color().a, 0.0f);
    EXPECT_FALSE(bar().enabled());
    EXPECT_FALSE(agent->loadingBarBG()->enabled());
    EXPECT_FALSE(agent->progressText()->enabled());
    EXPECT_FALSE(agent->showingLoadingBar());

    const auto lines = sceneLines();
    const std::string cost = loadCostLine(lines);
    // The order matters: the old scene is unloaded before the new one becomes active, so the line
    // for the active scene has an empty current name, and the loaded line comes after it. The cost
    // line is compared with itself because its number varies; this fixes only its place at the
    // end.
    EXPECT_THAT(lines, ElementsAre("[TransitionAgent::onSceneLoadingProgress] e.data: 0",
                                   "[SceneManager::OnSceneUnloaded] Main",
                                   "[SceneManager::onActiveSceneChanged] Current: , Next: Next",
                                   "[SceneManager::OnSceneLoaded] Next, Mode: Single",
                                   "[SceneManager::sceneLoading] Loading progess: 100%",
                                   "[TransitionAgent::onSceneLoadingProgress] e.data: 1", cost));
    EXPECT_THAT(cost, testing::EndsWith("sec. "));
    EXPECT_THAT(cost, HasSubstr("Scenename: Next Load Cost: "));
    // The number in the log and the value kept by the manager must be the same measurement.
    EXPECT_NEAR(loadCostOf(cost), manager->sceneTotalLoadTime(), 1e-6);
    EXPECT_GT(manager->sceneTotalLoadTime(), 0.1f);  // at least one poll interval
    EXPECT_LT(manager->sceneTotalLoadTime(), 0.5f);
}

TEST_F(SceneChangeTest, SlowLoadReportsRisingProgressAndLaterListenersSeeHalfAsDone) {
    // Stretches the load over 60 frames so that several polls fall into it; a quick load shows
    // only 0 and 1.
    world->setAsyncLoadFrames(60);
    manager->pushScene("Next");
    ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 600));

    std::vector<std::string> progressLines;
    for (const auto& line : sceneLines())
        if (line.rfind("[SceneManager::sceneLoading] Loading progess: ", 0) == 0) progressLines.push_back(line);
    // About ten polls a second over a one-second load, each with a changed value.
    EXPECT_GE(progressLines.size(), 6u);
    EXPECT_EQ(progressLines.back(), "[SceneManager::sceneLoading] Loading progess: 100%");
    // The agent hears first and turns any report of 0.5 or more into 1 for everyone after it.
    ASSERT_GE(recorder->progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(recorder->progress.begin(), recorder->progress.end()));
    // A load at 0.6, for example, reaches the recorder as 1, while 0.3 arrives unchanged. No value
    // from 0.5 up to just below 1 may therefore appear.
    for (float p : recorder->progress) EXPECT_TRUE(p < 0.5f || p == 1.0f) << p;
    // At least one value strictly between 0 and 0.5 must have come through, or the check above
    // would be met by a list of only 0 and 1.
    EXPECT_GT(std::count_if(recorder->progress.begin(), recorder->progress.end(), [](float p) { return p > 0 && p < 0.5f; }), 0);
}

TEST_F(SceneChangeTest, ActivationWaitsForTheCoverAndTheWaitAfterIt) {
    struct Case {
        const char* name;
        float inDuration;
        float waitAfterIn;
    };
    // The cases delay activation in different ways, one by the fade and one by the pause after it,
    // and both add up to one second.
    for (const Case& c : {Case{"one second fade", 1.0f, 0.0f}, Case{"one second wait", 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        engine::Color clear = image().color();
        // Starts with a transparent cover; a fade from an opaque one would not show the partial
        // alpha tested below.
        clear.a = 0.0f;
        image().setColor(clear);
        auto transition = Tovik::DefaultTransition::defaultTransition();
        transition->setTransitionInDuration(c.inDuration);
        transition->setWaitForSecAfterTransitionIn(c.waitAfterIn);
        // The target is the scene that is not active, because the second pass begins where the
        // first one ended.
        manager->loadSceneAsync(world->activeScene().name() == "Main" ? "Next" : "Main", transition);
        const std::string target = manager->currentScene().sceneName;
        // Just short of the full second, so activation must still be held back and no progress may
        // have been reported.
        seconds(0.9);
        EXPECT_FALSE(manager->sceneOperation()->allowSceneActivation());
        EXPECT_NE(world->activeScene().name(), target);
        EXPECT_THAT(recorder->progress, IsEmpty());
        if (c.inDuration > 0) {
            // After 0.9 of a one-second fade the cover is mostly but not completely opaque.
            EXPECT_GT(image().color().a, 0.5f);
            EXPECT_LT(image().color().a, 1.0f);
        }
        ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300));
        EXPECT_EQ(world->activeScene().name(), target);
        // The logged load time includes the cover and the wait.
        EXPECT_GE(manager->sceneTotalLoadTime(), 1.0f);
        // Fetched anew from the manager's children after the scene change and then emptied, so the
        // next pass can again expect no reports before activation.
        recorder = Tovik::SceneManager::instance()->getComponentInChildren<scenes_test::ProgressRecorder>();
        recorder->progress.clear();
    }
}

TEST_F(SceneChangeTest, TakenPushKillsRunningTweens) {
    engine::GameObject& tweened = engine::GameObject::create("Tweened", world->activeScene());
    float value = 0.0f;
    // Would run for a second if left alone, so a value still at 0 after three frames means that
    // the push stopped it before its first step.
    engine::Tween::to(tweened, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    manager->pushScene("Next");
    frames(3);
    EXPECT_EQ(value, 0.0f);
    ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300));
    EXPECT_EQ(world->activeScene().name(), "Next");
    // Free again: the next change goes through.
    manager->pushScene("Main");
    EXPECT_TRUE(manager->busy());
}

// A refused push must not reach into the change that runs: killing its fade would leave the
// manager busy and the cover up for good.
TEST_F(SceneChangeTest, RefusedPushLeavesTheRunningChangeAndTweensAlone) {
    struct Case {
        const char* name;
        bool whileUncovering;
    };
    // The two passes refuse a push in both fades of a change, since each has a tween that must
    // survive.
    for (const Case& c : {Case{"while covering", false}, Case{"while uncovering", true}}) {
        SCOPED_TRACE(c.name);
        const std::string target = world->activeScene().name() == "Main" ? "Next" : "Main";
        engine::Color clear = image().color();
        clear.a = 0.0f;
        image().setColor(clear);
        auto transition = Tovik::DefaultTransition::defaultTransition();
        transition->setTransitionInDuration(0.5f);
        transition->setTransitionOutDuration(0.5f);
        manager->pushScene(target, transition);
        if (c.whileUncovering) {
            // The target being active with the bar already hidden marks the uncovering phase;
            // waiting for the scene alone could stop too early.
            ASSERT_TRUE(driver.runUntil([&] { return world->activeScene().name() == target && !bar().enabled(); }, 300));
        }
        // 0.2 of the 0.5 second fade leaves the alpha between its ends, which the assertions
        // confirm before the push is tried.
        seconds(0.2);
        // A fade is half way.
        ASSERT_GT(image().color().a, 0.0f);
        ASSERT_LT(image().color().a, 1.0f);

        engine::GameObject& tweened = engine::GameObject::create("Tweened", world->activeScene());
        // The object must outlive the change that is still running. Were it unloaded with the old
        // scene, its tween could stop for a reason that has nothing to do with the refused push.
        engine::dontDestroyOnLoad(tweened);
        float value = 0.0f;
        engine::Tween::to(tweened, 0.0f, 1.0f, 1.0f, [&value](float v) { value = v; });
        // Clears the lines of the accepted push, so the single refusal counted next belongs to
        // this call.
        log.clear();
        manager->pushScene("HudA");
        EXPECT_EQ(log.count("[SceneManager::loadSceneAsync] There is an active scene operation. Cannot execute "
                            "operations concurrently."),
                  1);
        // A refused push must not overwrite the recorded scene either; it stays at the target of
        // the running change.
        EXPECT_EQ(manager->currentScene().sceneName, target);

        ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300)) << "the change never finished";
        EXPECT_EQ(world->activeScene().name(), target);
        EXPECT_FALSE(image().enabled());
        EXPECT_FLOAT_EQ(image().color().a, 0.0f);
        EXPECT_GT(value, 0.0f) << "the refused push killed a tween";
        // Being kept across loads, the object would remain for the second pass, while its tween
        // writes to a variable that ends with this one.
        engine::destroyImmediate(tweened);
    }
}

TEST_F(SceneChangeTest, TransitionWithoutBarShowsNoBarAndLogsNoProgress) {
    // This transition covers at once but refuses the bar, so the bar and the label have to stay
    // hidden from the start.
    manager->pushScene("Next", std::make_shared<BarlessTransition>());
    EXPECT_FALSE(bar().enabled());
    EXPECT_FALSE(agent->progressText()->enabled());
    ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300));
    EXPECT_FLOAT_EQ(bar().fillAmount(), 1.0f);  // never touched: the editor value
    for (const auto& line : sceneLines()) EXPECT_THAT(line, testing::Not(HasSubstr("[TransitionAgent::")));
    // Progress events are still sent without a bar; only the loading screen's own reaction to them
    // is absent.
    EXPECT_THAT(recorder->progress, ElementsAre(0.0f, 1.0f));
    EXPECT_EQ(world->activeScene().name(), "Next");
}

TEST_F(SceneChangeTest, UnknownSceneLeavesTheManagerIdleAndUncovered) {
    manager->pushScene("Nowhere");
    EXPECT_EQ(log.count(engine::LogLevel::Error,
                        "[World::loadSceneAsync] Scene 'Nowhere' is not in the build list; add it with setBuildList."),
              1);
    // The failed start must leave no trace: not busy, not covered, and Main still recorded as the
    // current scene. The push that follows proves that the manager is usable.
    EXPECT_FALSE(manager->busy());
    EXPECT_FALSE(image().enabled());
    EXPECT_EQ(manager->currentScene().sceneName, "Main");
    manager->pushScene("Next");
    EXPECT_TRUE(manager->busy());
}

TEST_F(SceneChangeTest, AdditiveScenesLoadOnceBecomeActiveAndUnloadLastInFirstOut) {
    // Three requests in a row before any frame runs. The repeated name is turned down because the
    // list is filled at the request and not at the end of the load.
    manager->addScene("HudA");
    manager->loadAdditiveScene("HudB");
    manager->loadAdditiveScene("HudA");
    EXPECT_EQ(log.count("[SceneManager::loadAdditiveScene] Scene: HudA already loaded."), 1);
    EXPECT_THAT(manager->loadedAdditiveScenes(), ElementsAre("HudA", "HudB"));  // listed before they load
    frames(12);
    EXPECT_THAT(loadedSceneNames(), ElementsAre("Main", "HudA", "HudB"));
    // Each additive scene becomes active when it has loaded, so the last one loaded stays active.
    EXPECT_EQ(world->activeScene().name(), "HudB");
    EXPECT_EQ(log.count("[SceneManager::OnSceneLoaded] HudA, Mode: Additive"), 1);
    EXPECT_EQ(log.count("[SceneManager::onActiveSceneChanged] Current: HudA, Next: HudB"), 1);

    // Without a name the last entry of the list goes first, here HudB.
    manager->unloadAdditiveScene();
    frames(2);
    EXPECT_THAT(loadedSceneNames(), ElementsAre("Main", "HudA"));
    EXPECT_EQ(log.count("[SceneManager::OnSceneUnloaded] HudB"), 1);
    manager->unloadAdditiveScene("HudB");  // not listed any more: nothing
    manager->unloadAdditiveScene("HudA");
    frames(2);
    EXPECT_THAT(loadedSceneNames(), ElementsAre("Main"));
    manager->unloadAdditiveScene();  // empty list: nothing
    // Confirms that the two calls with nothing to unload end in the scene manager; passing them on
    // would have made the world log this error.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "[World::unloadSceneAsync] The scene is not loaded; only loaded scenes can be unloaded."), 0);

    // Once unloaded, a name can be loaded again.
    manager->loadAdditiveScene("HudA");
    frames(6);
    EXPECT_THAT(loadedSceneNames(), ElementsAre("Main", "HudA"));
}

TEST_F(SceneChangeTest, ChangeUnloadsAdditiveScenesEvenWhenRefused) {
    manager->loadAdditiveScene("HudA");
    manager->loadAdditiveScene("HudB");
    frames(12);
    manager->pushScene("Next");
    ASSERT_TRUE(manager->busy());
    // Puts a name into the list again while the change is running, so that the refused push has
    // something to clear.
    manager->loadAdditiveScene("HudA");
    manager->pushScene("Main");  // refused, but the list goes all the same
    EXPECT_THAT(manager->loadedAdditiveScenes(), IsEmpty());
    ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300));
    // Neither the scenes loaded before the change nor the one requested during it remain beside
    // Next.
    EXPECT_THAT(loadedSceneNames(), ElementsAre("Next"));
}

// Each load of Main brings a loading screen whose agent registers and never takes it back; the
// kept scene manager's own agent stays. Reloading must leave the registry as the first load did.
TEST_F(SceneChangeTest, ReloadingTheGameSceneLeavesNoDeadListenerKeys) {
    auto* dispatcher = Tovik::Dispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    // One load is made before counting, so the baseline already includes the agent that arrives
    // with a freshly loaded Main.
    world->loadScene(0);
    const std::size_t progressKeys = dispatcher->listenerCount(Tovik::SceneEvents::SCENE_LOADING_PROGRESS);
    const std::size_t completeKeys = dispatcher->listenerCount(Tovik::SceneEvents::SCENE_LOADING_COMPLETE);
    // Guards the comparisons below, which would also hold if nothing were registered at all.
    ASSERT_GT(progressKeys, 0u);
    for (int reload = 0; reload < 1000; ++reload) {
        world->loadScene(0);
        // Compared after every reload, so a growing registry is reported at the first reload that
        // leaves something behind.
        ASSERT_EQ(dispatcher->listenerCount(Tovik::SceneEvents::SCENE_LOADING_PROGRESS), progressKeys) << "reload " << reload;
        ASSERT_EQ(dispatcher->listenerCount(Tovik::SceneEvents::SCENE_LOADING_COMPLETE), completeKeys) << "reload " << reload;
    }
    // The same through the scene manager, as the game's replay does it.
    for (int change = 0; change < 5; ++change) {
        manager->pushScene("Main");
        ASSERT_TRUE(driver.runUntil([&] { return !manager->busy(); }, 300));
        EXPECT_EQ(dispatcher->listenerCount(Tovik::SceneEvents::SCENE_LOADING_PROGRESS), progressKeys) << "change " << change;
    }
}

TEST(SceneTransition, BaseOperationsMustBeOverridden) {
    // Four different values show which constructor argument lands where: cover, uncover, wait
    // after covering, wait after uncovering.
    Tovik::SceneTransition base(1, 2, 3, 4);
    EXPECT_EQ(base.transitionInDuration(), 1);
    EXPECT_EQ(base.transitionOutDuration(), 2);
    EXPECT_EQ(base.waitForSecAfterTransitionIn(), 3);
    EXPECT_EQ(base.waitForSecAfterTransitionOut(), 4);
    // The image below is a game object with components, so a world is created first to hold it.
    engine::World world;
    engine::Image& image = engine::GameObject::create("Image", std::make_unique<engine::RectTransform>())
                               .addComponent<engine::Image>();
    // Runs the call and returns the error text, or a fixed phrase if nothing was thrown, so a call
    // that unexpectedly succeeds also fails the comparison.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { base.onTransitionIn(image, [] {}); }),
              "[SceneTransition::onTransitionIn] This method must be overrided by the subclass.");
    EXPECT_EQ(message([&] { base.onTransitionOut(image, [] {}); }),
              "[SceneTransition::onTransitionOut] This method must be overrided by the subclass.");
    EXPECT_EQ(message([&] { (void)base.showLoadingBar(); }),
              "[SceneTransition::showLoadingBar] This method must be overrided by the subclass.");
}

TEST(DefaultTransition, EachReadIsANewTransitionWithZeroDurationsAndTheBar) {
    auto a = Tovik::DefaultTransition::defaultTransition();
    auto b = Tovik::DefaultTransition::defaultTransition();
    EXPECT_NE(a, b);
    // Changing one transition must not show in the other. With a shared default, the duration of 2
    // would appear in b and in later scene changes.
    a->setTransitionInDuration(2);
    EXPECT_EQ(b->transitionInDuration(), 0);
    EXPECT_EQ(b->transitionOutDuration(), 0);
    EXPECT_EQ(b->waitForSecAfterTransitionIn(), 0);
    EXPECT_EQ(b->waitForSecAfterTransitionOut(), 0);
    EXPECT_TRUE(b->showLoadingBar());
}

}  // namespace
