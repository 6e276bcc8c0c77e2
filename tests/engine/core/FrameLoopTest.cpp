// One frame of the world: the order of its phases, the clocks, fixed steps and what an exception does.
#include "engine/core/Application.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Objects.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::LogLevel;
using engine::Time;
using ::testing::ElementsAre;

namespace {

// Components, the module, routines and scene hooks all write here, so a single list shows their
// order relative to each other.
std::vector<std::string> journal;

class Phases : public Component {
    BL_COMPONENT(Phases)
public:
    explicit Phases(std::string label = "c") : label(std::move(label)) {}
    std::string label;
    // Runs at the end of update with the component being called, so a test can act from inside
    // that phase.
    std::function<void(Phases&)> onUpdated;
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        // Calls a copy, so the hook may replace or clear onUpdated while it is running.
        if (auto h = onUpdated) h(*this);
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) { journal.push_back(label + "." + what); }
};

class RecordingModule : public engine::EngineModule {
public:
    int fixedSteps = 0;
    float lastStep = 0.0f;
    void readInput() override { journal.push_back("module.readInput"); }
    void fixedStep(float step) override {
        ++fixedSteps;
        lastStep = step;
        journal.push_back("module.fixedStep");
    }
    void afterRoutines() override { journal.push_back("module.afterRoutines"); }
    void draw() override { journal.push_back("module.draw"); }
};

// Started in one update, it must write its line in the next frame, after that frame's updates.
engine::Routine noteAfterAFrame() {
    co_await engine::nextFrame();
    journal.push_back("routine.nextFrame");
}

engine::Routine noteAtTheEndOfTheFrame() {
    co_await engine::endOfFrame();
    journal.push_back("routine.endOfFrame");
}

class FrameLoop : public testing_support::WorldTest {
protected:
    // The journal is global to this file, so each test starts by dropping what the previous one
    // left.
    FrameLoop() { journal.clear(); }
};

TEST_F(FrameLoop, RunsThePhasesInOrder) {
    // A frame lasts 1/60 s, about 0.01667, and a step 0.015625, so each of the two frames fits one
    // step and carries a small remainder over.
    Time::setFixedDeltaTime(1.0f / 64.0f);  // exactly one fixed step in the second frame
    auto& module = world->addModule<RecordingModule>();
    world->setBuildList({{"Extra", [](engine::Scene) { journal.push_back("scene.build"); }}});
    world->sceneLoaded.connect([](engine::Scene, engine::LoadSceneMode) { journal.push_back("scene.loaded"); });
    GameObject& doomed = GameObject::create("Doomed");
    doomed.addComponent<Phases>("doomed");

    GameObject& host = GameObject::create("Host");
    Phases& p = host.addComponent<Phases>("p");
    GameObject* newcomerTemplate = &GameObject::createTemplate("Newcomer");
    newcomerTemplate->addComponent<Phases>("new");
    int frame = 0;
    // The first frame creates the newcomer and the routine, whose start and resumption belong to
    // the second frame. The second frame requests the work that is put off until its end: the
    // routine, the destruction and the scene load.
    p.onUpdated = [&](Phases& self) {
        ++frame;
        if (frame == 1) {
            engine::instantiate(*newcomerTemplate);
            self.startRoutine(noteAfterAFrame());
        } else if (frame == 2) {
            self.startRoutine(noteAtTheEndOfTheFrame());
            // The destruction is deferred: doomed still gets its lateUpdate in this frame, and its
            // onDisable and onDestroy come after the end-of-frame routine.
            engine::destroy(doomed);
            world->loadScene("Extra", engine::LoadSceneMode::Additive);
        }
    };
    frames(1);
    // Drops the first frame's lines so that the list below describes the second frame alone.
    journal.clear();
    frames(1);
    // Fixed steps come before starts, which is why the newcomer has a start, update and lateUpdate
    // here but no fixedUpdate. Within the fixed step, the components go before the module.
    EXPECT_THAT(journal, ElementsAre("module.readInput", "doomed.fixedUpdate", "p.fixedUpdate", "module.fixedStep",
                                     "new.start", "doomed.update", "p.update", "new.update", "routine.nextFrame",
                                     "module.afterRoutines", "doomed.lateUpdate", "p.lateUpdate", "new.lateUpdate",
                                     "module.draw", "routine.endOfFrame", "doomed.onDisable", "doomed.onDestroy",
                                     "scene.build", "scene.loaded"));
    // Counted over both frames: 2/60 s is about 0.0333 s, which holds two steps of 0.015625 s and
    // not a third.
    EXPECT_EQ(module.fixedSteps, 2);
}

TEST_F(FrameLoop, TimeScaleScalesGameTimeAndFixedStepsButNotUnscaledTime) {
    struct Case {
        float scale;
        int fixedSteps;  // in one second with the default step of 0.02 s
    };
    // Steps follow game time: at scale 2, one real second is 2 s of game time, and 2 / 0.02 = 100
    // steps. At scale 0 game time stands still, so no step is due.
    const Case cases[] = {{1.0f, 50}, {0.5f, 25}, {2.0f, 100}, {0.0f, 0}};
    auto& module = world->addModule<RecordingModule>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Time::setTimeScale(c.scale);
        module.fixedSteps = 0;
        // The clocks run on from case to case, so each case compares differences from these
        // starting values.
        double time0 = Time::time();
        double unscaled0 = Time::unscaledTime();
        std::uint64_t frame0 = Time::frameCount();
        seconds(1.0);
        EXPECT_EQ(module.fixedSteps, c.fixedSteps);
        EXPECT_NEAR(Time::time() - time0, c.scale, 1e-6);
        EXPECT_NEAR(Time::unscaledTime() - unscaled0, 1.0, 1e-6);
        EXPECT_EQ(Time::frameCount() - frame0, 60u);
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.scale / 60.0f);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
        // At scale 0 no step runs, so lastStep still holds the value of the case before. That case
        // therefore cannot come first, where lastStep would be 0.
        EXPECT_FLOAT_EQ(module.lastStep, 0.02f);
    }
}

TEST_F(FrameLoop, FixedStepsStayInStepWithAMatchingFrameRate) {
    struct Case {
        const char* name;
        float step;
        int framesPerCycle;  // the pattern repeats every so many frames
        int stepsPerCycle;
    };
    // With frames of 1/60 s, a step of 1/120 s fits twice in each frame, and a step of 1/20 s
    // comes due once in three frames.
    const Case cases[] = {{"one per frame", 1.0f / 60.0f, 1, 1},
                          {"two per frame", 1.0f / 120.0f, 1, 2},
                          {"one every third frame", 1.0f / 20.0f, 3, 1}};
    auto& module = world->addModule<RecordingModule>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::setFixedDeltaTime(c.step);
        frames(static_cast<std::uint64_t>(c.framesPerCycle * 3));  // let the previous step length's remainder go
        // Many cycles are needed to expose rounding drift: an error too small to see in one frame
        // could add up to a skipped or doubled step later.
        for (int cycle = 0; cycle < 200; ++cycle) {
            module.fixedSteps = 0;
            frames(static_cast<std::uint64_t>(c.framesPerCycle));
            // An ASSERT rather than an EXPECT, so the first cycle out of step ends the test
            // instead of reporting up to 200 failures.
            ASSERT_EQ(module.fixedSteps, c.stepsPerCycle) << "cycle " << cycle;
        }
    }
}

TEST_F(FrameLoop, AMatchingFrameRateStepsOnEveryFrameFromTheFirst) {
    // 1/60 as a float is a little longer than the frame's 1/60 as a double.
    auto& module = world->addModule<RecordingModule>();
    Time::setFixedDeltaTime(1.0f / 60.0f);
    // There are no warm-up frames here, unlike the test above: a bare comparison of the elapsed
    // time with the step would fall just short in the first frame and give 29 steps.
    frames(30);
    EXPECT_EQ(module.fixedSteps, 30);
}

TEST_F(FrameLoop, InsideAFixedStepTheClockIsTheFixedOne) {
    // Records what the global clock shows during a fixed step, where deltaTime must be the step
    // length and time must advance by one step per call.
    struct FixedReader : Component {
        BL_COMPONENT(FixedReader)
    public:
        std::vector<float> deltas;
        std::vector<double> times;
        void fixedUpdate() override {
            deltas.push_back(Time::deltaTime());
            times.push_back(Time::time());
        }
    };
    Time::setFixedDeltaTime(0.05f);
    auto& reader = GameObject::create("Reader").addComponent<FixedReader>();
    seconds(1.0);
    // One second holds 20 steps of 0.05 s; the bound of 18 leaves room at the edges and still
    // rejects an empty recording, with which the loop below would check nothing.
    ASSERT_GE(reader.times.size(), 18u);
    for (std::size_t i = 0; i < reader.deltas.size(); ++i) {
        EXPECT_FLOAT_EQ(reader.deltas[i], 0.05f);
        if (i > 0) {
            EXPECT_NEAR(reader.times[i] - reader.times[i - 1], 0.05, 1e-6);
        }
    }
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f) << "outside the fixed step the frame's delta is back";
}

TEST_F(FrameLoop, ALongFrameIsCappedInGameTimeOnly) {
    Time::setMaximumDeltaTime(0.1f);
    // One frame of half a second. The 0.1 s limit cuts the game clock alone, while the unscaled
    // and real-time clocks take the full 0.5 s.
    world->tick(0.5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5, 1e-6);
}

TEST_F(FrameLoop, ClockSettersRefuseNonsense) {
    // Returns the text of the exception, or a marker that fails the StartsWith checks when the
    // setter accepts the value. Other exception types pass through and fail the test.
    auto messageOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_THAT(messageOf([] { Time::setTimeScale(-1.0f); }), ::testing::StartsWith("[Time::setTimeScale]"));
    EXPECT_THAT(messageOf([] { Time::setFixedDeltaTime(0.0f); }), ::testing::StartsWith("[Time::setFixedDeltaTime]"));
    // A refused value must leave the setting as it was, here at the defaults of 1 and 0.02.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// Throws from the one callback it is told; counts every callback it receives into the test's tally.
class Thrower : public Component {
    BL_COMPONENT(Thrower)
public:
    std::string throwIn;
    // A pointer, so that the copy made from a template counts into the same map as the test reads.
    // It must be set before the first callback, since hit dereferences it, and the map must
    // outlive the component.
    std::map<std::string, int>* tally = nullptr;

    void awake() override { hit("awake"); }
    void onEnable() override { hit("onEnable"); }
    void start() override { hit("start"); }
    void fixedUpdate() override { hit("fixedUpdate"); }
    void update() override { hit("update"); }
    void lateUpdate() override { hit("lateUpdate"); }
    void onDisable() override { hit("onDisable"); }
    void onDestroy() override { hit("onDestroy"); }

private:
    void hit(const std::string& what) {
        // Counts before throwing, so a callback that throws still shows up as received and the two
        // tallies can be compared.
        ++(*tally)[what];
        if (what == throwIn) throw std::runtime_error("boom in " + what);
    }
};

TEST_F(FrameLoop, AnExceptionEndsOnlyThatCallbackAndIsLoggedAsAnError) {
    const char* callbacks[] = {"awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate", "onDisable", "onDestroy"};
    for (const char* where : callbacks) {
        SCOPED_TRACE(where);
        // Every round compares an exact number of error lines, so those of the round before must
        // go.
        log.clear();
        std::map<std::string, int> thrown, calm;
        GameObject& pair = GameObject::createTemplate("Pair");
        GameObject& throwing = GameObject::createTemplate("Throwing");
        // Thrower and bystander are siblings under one parent, with the thrower first, so an
        // exception that escaped its callback would also cost the bystander callbacks.
        throwing.transform().setParent(&pair.transform());
        Thrower& t = throwing.addComponent<Thrower>();
        t.tally = &thrown;
        // Set on the template before it is instantiated, because awake and onEnable already run
        // during instantiate and could not be made to throw afterwards.
        t.throwIn = where;
        GameObject& calmObject = GameObject::createTemplate("Calm");
        calmObject.transform().setParent(&pair.transform());
        calmObject.addComponent<Thrower>().tally = &calm;

        GameObject& copy = engine::instantiate(pair);
        // Six frames of 1/60 s are 0.1 s, enough for several fixed steps at the default 0.02 s.
        frames(6);  // several fixed steps, updates and late updates
        engine::destroy(copy);
        // destroy waits for the end of a frame, so onDisable and onDestroy need this extra frame
        // to run.
        frames(1);
        // The template's components point to this round's maps, so it is removed before they go
        // out of scope.
        engine::destroyImmediate(pair);

        EXPECT_EQ(thrown, calm) << "every callback still ran, for the thrower as for the bystander";
        // Guards the next line, which would also hold as 0 == 0 if the chosen callback had not
        // run.
        EXPECT_GE(thrown[where], 1);
        // One error line per throw: a thrower set to update logs as many lines as its update
        // calls, not just the first.
        EXPECT_EQ(log.count(LogLevel::Error, std::string("boom in ") + where), thrown[where]);
    }
}

}  // namespace
