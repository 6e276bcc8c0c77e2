// The order in which the engine calls a component: creation, enable, first frame, disable, destruction,
// and what happens when a callback changes the very tree that is being woken up.
#include "engine/core/Application.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Shared by the probes of a test, so its order is the order of calls across components and
// objects.
std::vector<std::string> journal;

// Writes every callback it receives to the journal as "label.callback"; the hooks let a test act from inside one.
class Probe : public Component {
    BL_COMPONENT(Probe)
public:
    explicit Probe(std::string label = "probe") : label(std::move(label)) {}

    std::string label;
    bool recordFrames = false;  // update and its kin are noisy; most tests leave them out
    // Hooks set on a template's probe also run on its copies. They must work through the probe
    // they are passed, since a captured reference would still mean the template.
    std::function<void(Probe&)> onAwake, onEnabled, onStarted, onUpdated, onDisabled, onDestroyed;

    void awake() override { call("awake", onAwake); }
    void onEnable() override { call("onEnable", onEnabled); }
    void start() override { call("start", onStarted); }
    void update() override {
        // With recordFrames off, the hook still runs but no line is written, so a test can act in
        // update without filling the journal.
        if (recordFrames) call("update", onUpdated);
        else if (onUpdated) onUpdated(*this);
    }
    void fixedUpdate() override { if (recordFrames) note("fixedUpdate"); }
    void lateUpdate() override { if (recordFrames) note("lateUpdate"); }
    void onDisable() override { call("onDisable", onDisabled); }
    void onDestroy() override { call("onDestroy", onDestroyed); }
    void onApplicationFocus(bool hasFocus) override { note(hasFocus ? "focus" : "unfocus"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { note("quit"); }

    // Searches from the root, so it works from a probe anywhere in the tree. The name must exist
    // there, as the result is dereferenced unchecked.
    GameObject& objectNamed(const std::string& name) const {
        return transform().root().find(name)->gameObject();
    }

private:
    void note(const std::string& what) { journal.push_back(label + "." + what); }
    void call(const char* what, const std::function<void(Probe&)>& hook) {
        // Written before the hook runs, so the callbacks that a hook triggers appear in the
        // journal after the one that caused them.
        note(what);
        // A hook may clear itself; run a copy.
        if (auto h = hook) h(*this);
    }
};

// Keeps the start lines in their original order, for tests that care who starts and not what else
// happened around it.
std::vector<std::string> startsIn(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.ends_with(".start")) out.push_back(l);
    return out;
}

class Lifecycle : public testing_support::WorldTest {
protected:
    Lifecycle() { journal.clear(); }

    // A child template object placed under `parent`.
    static GameObject& templateChild(GameObject& parent, const std::string& name) {
        GameObject& child = GameObject::createTemplate(name);
        child.transform().setParent(&parent.transform());
        return child;
    }
};

TEST_F(Lifecycle, CreationAndEnableRunPerComponentDepthFirstBeforeInstantiateReturns) {
    // The tree is Root {r1, r2} with the children A {a} and B {b}, and A1 {a1} under A. A
    // depth-first walk therefore reaches a1 before b.
    GameObject& root = GameObject::createTemplate("Root");
    root.addComponent<Probe>("r1");
    root.addComponent<Probe>("r2");
    GameObject& a = templateChild(root, "A");
    a.addComponent<Probe>("a");
    templateChild(a, "A1").addComponent<Probe>("a1");
    templateChild(root, "B").addComponent<Probe>("b");
    EXPECT_THAT(journal, IsEmpty()) << "a template never wakes up";

    engine::instantiate(root);
    // awake and onEnable come as a pair for each component: r1 is already enabled when r2 wakes,
    // so an awake cannot count on its later siblings having woken.
    EXPECT_THAT(journal, ElementsAre("r1.awake", "r1.onEnable", "r2.awake", "r2.onEnable", "a.awake", "a.onEnable",
                                     "a1.awake", "a1.onEnable", "b.awake", "b.onEnable"));
    journal.clear();
    // Starts wait for the first frame. Running three frames also shows that they are not repeated.
    frames(3);
    EXPECT_THAT(journal, ElementsAre("r1.start", "r2.start", "a.start", "a1.start", "b.start"));
}

TEST_F(Lifecycle, CopyOfAnInactiveTemplateWakesOnlyWhenActivated) {
    GameObject& root = GameObject::createTemplate("Root");
    root.addComponent<Probe>("r");
    templateChild(root, "Child").addComponent<Probe>("c");
    // Only the root is switched off; the child's own flag stays on, yet it sleeps too because its
    // parent is inactive.
    root.setActive(false);

    GameObject& copy = engine::instantiate(root);
    frames(2);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(copy.getComponent<Probe>()->isActiveAndEnabled(), false);

    // Activation wakes the whole tree before setActive returns, so no frame is needed before the
    // check; the starts again wait for one.
    copy.setActive(true);
    EXPECT_THAT(journal, ElementsAre("r.awake", "r.onEnable", "c.awake", "c.onEnable"));
    frames(1);
    EXPECT_THAT(startsIn(journal), ElementsAre("r.start", "c.start"));
}

TEST_F(Lifecycle, AwakeAndStartRunOnceWhileEnableFollowsEveryActivation) {
    GameObject& go = GameObject::create("Thing");
    auto disabled = std::make_unique<Probe>("off");
    // Disabled before it is added, because adding a component to an active object wakes it at
    // once, and disabling it later would leave an onEnable and onDisable in the journal.
    disabled->setEnabled(false);
    Probe& off = static_cast<Probe&>(go.addComponent(std::move(disabled)));
    go.addComponent<Probe>("on");
    frames(1);
    EXPECT_THAT(journal, ElementsAre("off.awake", "on.awake", "on.onEnable", "on.start"))
        << "a disabled component is created with its object but neither enabled nor started";

    journal.clear();
    // Turning the object off and on reaches the enabled probe only. The disabled one stays silent
    // until its own setEnabled call, and its first start follows in the next frame.
    go.setActive(false);
    go.setActive(true);
    off.setEnabled(true);
    frames(1);
    // This probe has already started, so enabling it again brings an onEnable but no second start.
    off.setEnabled(false);
    off.setEnabled(true);
    frames(1);
    EXPECT_THAT(journal, ElementsAre("on.onDisable", "on.onEnable", "off.onEnable", "off.start", "off.onDisable",
                                     "off.onEnable"));
}

TEST_F(Lifecycle, ComponentEnabledAndDisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
    GameObject& go = GameObject::create("Thing");
    Probe& p = go.addComponent<Probe>("p");
    // The probe was enabled when it was added, so its start is already due. Disabling it must hold
    // that start back without losing it: none in the two frames that follow, exactly one after it
    // is enabled again.
    p.setEnabled(false);
    frames(2);
    EXPECT_THAT(startsIn(journal), IsEmpty());
    p.setEnabled(true);
    frames(2);
    EXPECT_THAT(startsIn(journal), ElementsAre("p.start"));
}

enum class SpawnPhase { Start, FixedUpdate, Update, LateUpdate };

// Makes one copy of its template during the phase it is told, and notes the frame.
class Spawner : public Component {
    BL_COMPONENT(Spawner)
public:
    SpawnPhase phase = SpawnPhase::Update;
    engine::Ref<GameObject> templ;
    // Doubles as the flag that the copy has been made: zero means not yet. This relies on the
    // frame count being non-zero inside a frame, which the test asserts.
    std::uint64_t spawnFrame = 0;

    void start() override { maybeSpawn(SpawnPhase::Start); }
    void fixedUpdate() override { maybeSpawn(SpawnPhase::FixedUpdate); }
    void update() override { maybeSpawn(SpawnPhase::Update); }
    void lateUpdate() override { maybeSpawn(SpawnPhase::LateUpdate); }

private:
    void maybeSpawn(SpawnPhase now) {
        // Both checks are needed: the first picks the phase, the second keeps the later frames
        // from making further copies.
        if (now != phase || spawnFrame != 0) return;
        spawnFrame = engine::Time::frameCount();
        engine::instantiate(*templ);
    }
};

// Notes the frame of its first start and of its updates.
class FrameNoter : public Component {
    BL_COMPONENT(FrameNoter)
public:
    std::uint64_t startFrame = 0;
    // Every update is kept, so the test can compare the first one with the frame of the start.
    std::vector<std::uint64_t> updateFrames;
    void start() override { startFrame = engine::Time::frameCount(); }
    void update() override { updateFrames.push_back(engine::Time::frameCount()); }
};

TEST_F(Lifecycle, ComponentCreatedDuringAFrameStartsInTheNextFrame) {
    struct Case {
        const char* name;
        SpawnPhase phase;
    };
    const Case cases[] = {{"start", SpawnPhase::Start},
                          {"fixedUpdate", SpawnPhase::FixedUpdate},
                          {"update", SpawnPhase::Update},
                          {"lateUpdate", SpawnPhase::LateUpdate}};
    engine::Time::setFixedDeltaTime(1.0f / 60.0f);  // a fixed step in every frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& templ = GameObject::createTemplate("Spawned");
        templ.addComponent<FrameNoter>();
        GameObject& host = GameObject::create("Host");
        Spawner& spawner = host.addComponent<Spawner>();
        // Setting these after addComponent is early enough, since the four spawning callbacks run
        // during frames and none has passed yet.
        spawner.phase = c.phase;
        spawner.templ = templ;
        // Leaves room for the spawn and for the frame after it, in which the copy must start and
        // update.
        frames(4);
        ASSERT_NE(spawner.spawnFrame, 0u);
        auto spawned = engine::findObjectsOfType<FrameNoter>();
        // The template carries a FrameNoter as well, so a count of one also shows that the search
        // leaves templates out.
        ASSERT_EQ(spawned.size(), 1u);
        // If the spawn happens in frame N, the start belongs to frame N + 1. This holds even for a
        // spawn in fixedUpdate, which comes before the starts of its own frame.
        EXPECT_EQ(spawned[0]->startFrame, spawner.spawnFrame + 1);
        ASSERT_FALSE(spawned[0]->updateFrames.empty());
        EXPECT_EQ(spawned[0]->updateFrames.front(), spawner.spawnFrame + 1);
        engine::destroyImmediate(host);
        // The copy has to go too, or the next case would find two FrameNoters and fail its count.
        engine::destroyImmediate(spawned[0]->gameObject());
        engine::destroyImmediate(templ);
    }
}

TEST_F(Lifecycle, DisableComesBeforeDestroyForTheWholeTree) {
    GameObject& root = GameObject::create("Root");
    root.addComponent<Probe>("r");
    GameObject& child = GameObject::create("Child");
    child.addComponent<Probe>("c");
    child.transform().setParent(&root.transform());
    GameObject& sleeper = GameObject::create("Sleeper");
    sleeper.transform().setParent(&root.transform());
    // Deactivated before its probe is added, so the probe does not wake and later gets no
    // onDestroy either.
    sleeper.setActive(false);
    sleeper.addComponent<Probe>("never-woken");
    GameObject& resting = GameObject::create("Resting");
    resting.addComponent<Probe>("resting");
    resting.transform().setParent(&root.transform());
    // This probe woke when it was added and is disabled here, before the journal is cleared.
    // Destruction therefore owes it an onDestroy but no second onDisable.
    resting.setActive(false);
    frames(1);
    journal.clear();

    engine::destroy(root);
    // The destruction happens at the end of this frame. The tree is disabled in one pass and
    // destroyed in a second, so c.onDisable comes before r.onDestroy.
    frames(1);
    EXPECT_THAT(journal, ElementsAre("r.onDisable", "c.onDisable", "r.onDestroy", "c.onDestroy", "resting.onDestroy"))
        << "an object that was never active is destroyed without callbacks";
}

TEST_F(Lifecycle, ApplicationCallbacksReachEnabledComponentsOfActiveObjects) {
    GameObject::create("Live").addComponent<Probe>("live");
    GameObject& asleep = GameObject::create("Asleep");
    asleep.addComponent<Probe>("asleep");
    asleep.setActive(false);
    GameObject::create("Off").addComponent<Probe>("off").setEnabled(false);
    // Drops the lines from waking and disabling the three probes, leaving just the application
    // callbacks.
    journal.clear();

    engine::Application::setFocus(false);
    engine::Application::setPaused(true);
    engine::Application::setPaused(false);
    engine::Application::quit();
    // The second request must be ignored: the list below holds a single quit.
    engine::Application::quit();
    EXPECT_THAT(journal, ElementsAre("live.unfocus", "live.pause", "live.resume", "live.quit"));
    EXPECT_TRUE(engine::Application::isQuitting());
}

// Re-entrant changes from inside a callback of the tree being woken. The tree is Root {a, a2} with a
// child B {b}; each case wires hooks, instantiates it, and checks the callbacks and who starts.
struct ReentryCase {
    const char* name;
    // Whether B is active in the template, and so whether the wake-up would reach it without a
    // hook's help.
    bool childActive;
    // Receives the template's probes before the copy is made, so the hooks it sets are carried
    // into the copy.
    std::function<void(Probe& a, Probe& a2)> wire;
    // The complete journal at the moment instantiate returns, including callbacks nested inside
    // others.
    std::vector<std::string> woken;
    // The start lines of the two frames that follow; other callbacks of those frames are filtered
    // out and not checked.
    std::vector<std::string> started;
};

// Lets the test framework print a parameter by its name in failure messages instead of dumping its
// bytes.
void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class ReentrantLifecycle : public Lifecycle, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ReentrantLifecycle, KeepsTheWakeUpConsistent) {
    const ReentryCase& c = GetParam();
    GameObject& root = GameObject::createTemplate("Root");
    Probe& a = root.addComponent<Probe>("a");
    Probe& a2 = root.addComponent<Probe>("a2");
    GameObject& b = templateChild(root, "B");
    b.addComponent<Probe>("b");
    b.setActive(c.childActive);
    // No hook fires here, since templates do not wake; the first to run are those of the copy,
    // inside instantiate.
    c.wire(a, a2);

    GameObject& copy = engine::instantiate(root);
    engine::Ref<GameObject> copyRef(copy);
    EXPECT_THAT(journal, ElementsAreArray(c.woken));
    journal.clear();
    frames(2);
    EXPECT_THAT(startsIn(journal), ElementsAreArray(c.started));
    // Some cases have already destroyed the copy, leaving the Ref empty. For the others this adds
    // a normal destruction after the disturbed wake-up.
    if (copyRef) engine::destroy(*copyRef);
    frames(1);
}

// Activation nests: when a.onEnable activates B, b wakes completely before a2, and the starts keep
// that order: a, b, a2. Destruction depends on the call: destroyImmediate in a.awake ends the
// wake-up there, while destroy lets it finish and the object then goes without any start.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ReentrantLifecycle,
    ::testing::Values(
        ReentryCase{"EnableDeactivatesALaterObject", true,
                    [](Probe& a, Probe&) { a.onEnabled = [](Probe& self) { self.objectNamed("B").setActive(false); }; },
                    {"a.awake", "a.onEnable", "a2.awake", "a2.onEnable"},
                    {"a.start", "a2.start"}},
        ReentryCase{"EnableActivatesAnInactiveLaterObject", false,
                    [](Probe& a, Probe&) { a.onEnabled = [](Probe& self) { self.objectNamed("B").setActive(true); }; },
                    {"a.awake", "a.onEnable", "b.awake", "b.onEnable", "a2.awake", "a2.onEnable"},
                    {"a.start", "b.start", "a2.start"}},
        ReentryCase{"EnableDeactivatesItsOwnObject", true,
                    [](Probe& a, Probe&) { a.onEnabled = [](Probe& self) { self.gameObject().setActive(false); }; },
                    {"a.awake", "a.onEnable", "a.onDisable"},
                    {}},
        ReentryCase{"EnableTogglesItsOwnObject", true,
                    [](Probe& a, Probe&) {
                        a.onEnabled = [](Probe& self) {
                            // Cleared first, because setActive(true) below calls onEnable again
                            // and would otherwise toggle without end. Probe::call runs a copy of
                            // the hook, so clearing it from inside is allowed.
                            self.onEnabled = nullptr;
                            self.gameObject().setActive(false);
                            // This nested activation and the outer wake-up both cover a2 and b,
                            // yet each of them must wake exactly once.
                            self.gameObject().setActive(true);
                        };
                    },
                    {"a.awake", "a.onEnable", "a.onDisable", "a.onEnable", "a2.awake", "a2.onEnable", "b.awake",
                     "b.onEnable"},
                    {"a.start", "a2.start", "b.start"}},
        ReentryCase{"EnableDisablesItselfAndALaterComponent", true,
                    [](Probe& a, Probe&) {
                        a.onEnabled = [](Probe& self) {
                            self.setEnabled(false);
                            // Index 1 is a2, the second probe added, which has not woken yet. It
                            // still gets its awake but no onEnable, so of the three probes b alone
                            // starts.
                            self.getComponents<Probe>()[1]->setEnabled(false);
                        };
                    },
                    {"a.awake", "a.onEnable", "a.onDisable", "a2.awake", "b.awake", "b.onEnable"},
                    {"b.start"}},
        ReentryCase{"AwakeDestroysItsOwnComponent", true,
                    [](Probe& a, Probe&) { a.onAwake = [](Probe& self) { engine::destroyImmediate(self); }; },
                    {"a.awake", "a.onDestroy", "a2.awake", "a2.onEnable", "b.awake", "b.onEnable"},
                    {"a2.start", "b.start"}},
        ReentryCase{"AwakeDestroysItsObjectAtOnce", true,
                    [](Probe& a, Probe&) { a.onAwake = [](Probe& self) { engine::destroyImmediate(self.gameObject()); }; },
                    {"a.awake", "a.onDestroy"},
                    {}},
        ReentryCase{"AwakeDestroysItsObjectAtFrameEndLikeADuplicateSingleton", true,
                    [](Probe& a, Probe&) { a.onAwake = [](Probe& self) { engine::destroy(self.gameObject()); }; },
                    {"a.awake", "a.onEnable", "a2.awake", "a2.onEnable", "b.awake", "b.onEnable"},
                    {}},
        ReentryCase{"EnableDestroysALaterComponentAndObject", true,
                    [](Probe& a, Probe&) {
                        a.onEnabled = [](Probe& self) {
                            // Neither a2 nor B's probe has woken yet, so they vanish without a
                            // single callback, not even onDestroy. The wake-up in progress must
                            // then pass over them.
                            engine::destroyImmediate(*self.getComponents<Probe>()[1]);
                            engine::destroyImmediate(self.objectNamed("B"));
                        };
                    },
                    {"a.awake", "a.onEnable"},
                    {"a.start"}},
        ReentryCase{"DisableReactivatesTheObjectBeingDeactivated", true,
                    [](Probe& a, Probe&) {
                        // Runs in the first frame, when a2 and b are still waiting for their
                        // starts. Both must still start once, although their object goes off and
                        // on in between.
                        a.onStarted = [](Probe& self) { self.gameObject().setActive(false); };
                        a.onDisabled = [](Probe& self) {
                            // Without this, the destruction at the end of the test, which disables
                            // the probe again, would try to reactivate the object.
                            self.onDisabled = nullptr;
                            self.gameObject().setActive(true);
                        };
                    },
                    {"a.awake", "a.onEnable", "a2.awake", "a2.onEnable", "b.awake", "b.onEnable"},
                    {"a.start", "a2.start", "b.start"}}),
    [](const ::testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, DisableReactivatingItsObjectLeavesEveryComponentEnabled) {
    GameObject& go = GameObject::create("Thing");
    Probe& a = go.addComponent<Probe>("a");
    Probe& a2 = go.addComponent<Probe>("a2");
    a.onDisabled = [](Probe& self) {
        self.onDisabled = nullptr;
        self.gameObject().setActive(true);
    };
    // The hook reactivates the object while this call is still in the middle of disabling it. The
    // later request must win: the outer call may not go on to leave a2 disabled.
    go.setActive(false);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_TRUE(a.isActiveAndEnabled());
    EXPECT_TRUE(a2.isActiveAndEnabled());
}

}  // namespace
