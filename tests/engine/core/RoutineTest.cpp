// Routines: the waits, nesting, stopping by handle, and their end with their owner.
#include "engine/core/Objects.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using ::testing::ElementsAre;

namespace {

// Checks how routines run: when each kind of wait resumes, how nested routines hand over, and what
// ends a routine. Routines write notes stamped with the frame number into this component, so one
// list shows both order and timing. A started routine belongs to the component that started it,
// and the world resumes it as frames() steps on. Handles tell whether it still runs, and a guard
// object inside some routines tells whether its frame was freed.
class Owner : public Component {
    BL_COMPONENT(Owner)
public:
    std::vector<std::string> notes;
    int lateUpdates = 0;
    void lateUpdate() override { ++lateUpdates; }
    void note(const std::string& what) { notes.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

// Flags its own destruction, so a test can tell that a stopped routine's frame was freed.
struct Alive {
    // The parameter hides the member of the same name, but both refer to the caller's bool, so the
    // caller sees the change. That bool must outlive the routine.
    explicit Alive(bool& flag) : flag(flag) { flag = true; }
    ~Alive() { flag = false; }
    bool& flag;
};

// Takes n frames to finish: begun in frame 0 with n of 2, it ends in frame 2. With n of 0 it would
// end without waiting.
Routine waitFrames(Owner& o, int n) {
    o.note("begin");
    for (int i = 0; i < n; ++i) co_await engine::nextFrame();
    o.note("end");
}

Routine waitScaled(Owner& o, float s) {
    co_await engine::seconds(s);
    o.note("scaled");
}

Routine waitUnscaled(Owner& o, float s) {
    co_await engine::unscaledSeconds(s);
    o.note("unscaled");
}

class Routines : public testing_support::WorldTest {
protected:
    // Creates an object during construction, so it relies on the base fixture's constructor having
    // set up the world already.
    Routines() : owner(GameObject::create("Owner").addComponent<Owner>()) {}
    Owner& owner;
};

TEST_F(Routines, RunToTheFirstWaitAtOnceThenResumeInLaterFrames) {
    RoutineHandle h = owner.startRoutine(waitFrames(owner, 2));
    EXPECT_THAT(owner.notes, ElementsAre("begin@0"));
    EXPECT_TRUE(h.running());
    frames(1);
    EXPECT_TRUE(h.running());
    frames(1);
    EXPECT_THAT(owner.notes, ElementsAre("begin@0", "end@2"));
    EXPECT_FALSE(h.running());
    // A finished routine is also removed from the world's list, not just marked as ended.
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    // Starts its routine from inside update, so the wait begins in the middle of a frame and the
    // end of that same frame can be observed.
    struct Starter : Component {
        BL_COMPONENT(Starter)
    public:
        Owner* owner = nullptr;
        bool started = false;
        void update() override {
            if (started) return;
            started = true;
            startRoutine(run(*owner));
        }
        static Routine run(Owner& o) {
            co_await engine::endOfFrame();
            // Records the owner's count of late updates: 1 proves that lateUpdate had already run
            // in this frame.
            o.note("end-of-frame, late updates " + std::to_string(o.lateUpdates));
            co_await engine::endOfFrame();
            o.note("again");
        }
    };
    auto& s = GameObject::create("Starter").addComponent<Starter>();
    s.owner = &owner;
    frames(1);
    EXPECT_THAT(owner.notes, ElementsAre("end-of-frame, late updates 1@1"));
    frames(1);
    EXPECT_THAT(owner.notes, ElementsAre("end-of-frame, late updates 1@1", "again@2"))
        << "a wait begun at the end of a frame waits for the next frame's end";
}

TEST_F(Routines, TimeWaitsFollowTheirClock) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        std::uint64_t resumeFrame;  // 0: never within the test
    };
    // At a sixtieth of a second per frame, 0.5 s takes 30 frames, or 15 when the scale doubles
    // each step. At scale 0 scaled time stands still, so only the unscaled wait ends.
    const Case cases[] = {{"scaled", 1.0f, false, 30},
                          {"scaled at double speed", 2.0f, false, 15},
                          {"scaled while paused", 0.0f, false, 0},
                          {"unscaled while paused", 0.0f, true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.notes.clear();
        Time::setTimeScale(c.timeScale);
        // The frame counter keeps running across cases, so the expected frame is counted from
        // here.
        std::uint64_t from = Time::frameCount();
        if (c.unscaled) owner.startRoutine(waitUnscaled(owner, 0.5f));
        else owner.startRoutine(waitScaled(owner, 0.5f));
        frames(60);
        if (c.resumeFrame == 0) {
            EXPECT_TRUE(owner.notes.empty());
        } else {
            ASSERT_EQ(owner.notes.size(), 1u);
            EXPECT_EQ(owner.notes[0], std::string(c.unscaled ? "unscaled@" : "scaled@") + std::to_string(from + c.resumeFrame));
        }
        // The paused scaled wait does not end by itself, so it is stopped here instead of being
        // carried into the next case.
        owner.stopAllRoutines();
    }
}

TEST_F(Routines, UntilResumesInTheFrameTheConditionHolds) {
    int counter = 0;
    struct Bump : Component {
        BL_COMPONENT(Bump)
    public:
        int* counter = nullptr;
        void update() override { ++*counter; }
    };
    GameObject::create("Bump").addComponent<Bump>().counter = &counter;
    // The objects come in as parameters, which the routine's frame keeps; captures would stay in
    // the lambda object, outside that frame.
    auto run = [](Owner& o, int& value) -> Routine {
        co_await engine::until([&value] { return value >= 3; });
        o.note("value " + std::to_string(value));
    };
    owner.startRoutine(run(owner, counter));
    frames(5);
    // The counter reaches 3 in the update of frame 3, and the note carries that same frame, so the
    // condition is tested after the updates.
    EXPECT_THAT(owner.notes, ElementsAre("value 3@3"));
}

Routine inner(Owner& o) {
    o.note("inner begin");
    co_await engine::nextFrame();
    co_await engine::nextFrame();
    o.note("inner end");
}

Routine instant(Owner& o) {
    o.note("instant");
    // Without a wait in the body, this statement is what makes the function a coroutine.
    co_return;
}

Routine outer(Owner& o) {
    o.note("outer begin");
    co_await inner(o);
    o.note("outer after inner");
    co_await instant(o);
    o.note("outer after instant");
    co_await engine::nextFrame();
    o.note("outer end");
}

TEST_F(Routines, ANestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    RoutineHandle h = owner.startRoutine(outer(owner));
    frames(4);
    // The inner routine starts and ends without costing the outer one an extra frame: its two
    // waits end in frame 2, and everything up to the outer's next wait happens in that frame too.
    EXPECT_THAT(owner.notes, ElementsAre("outer begin@0", "inner begin@0", "inner end@2", "outer after inner@2",
                                         "instant@2", "outer after instant@2", "outer end@3"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, StopByHandleEndsTheRoutineAndFreesIt) {
    bool alive = false;
    auto run = [](Owner& o, bool& flag) -> Routine {
        Alive guard(flag);
        while (true) {
            co_await engine::nextFrame();
            o.note("tick");
        }
    };
    RoutineHandle h = owner.startRoutine(run(owner, alive));
    RoutineHandle other = owner.startRoutine(waitFrames(owner, 100));
    frames(2);
    ASSERT_TRUE(alive);
    owner.stopRoutine(h);
    EXPECT_FALSE(h.running());
    // The guard is a local of the routine, so the cleared flag shows that its frame was destroyed
    // and not merely left suspended.
    EXPECT_FALSE(alive) << "its frame and locals are gone";
    auto notes = owner.notes;
    frames(3);
    EXPECT_EQ(owner.notes, notes);
    EXPECT_TRUE(other.running()) << "only the named routine stops";
    owner.stopRoutine(h);  // twice is harmless
    // A handle that never named a routine is accepted as well.
    owner.stopRoutine(RoutineHandle());
}

TEST_F(Routines, AnObjectsRoutinesStopWhenItIsDeactivatedOrDestroyedButNotWhenDisabled) {
    struct Case {
        const char* name;
        std::function<void(GameObject& parent, Owner& o)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](GameObject&, Owner& o) { o.setEnabled(false); }, true},
        {"object deactivated", [](GameObject&, Owner& o) { o.gameObject().setActive(false); }, false},
        {"parent deactivated", [](GameObject& p, Owner&) { p.setActive(false); }, false},
        {"destroyed at once", [](GameObject&, Owner& o) { engine::destroyImmediate(o.gameObject()); }, false},
        {"component destroyed", [](GameObject&, Owner& o) { engine::destroyImmediate(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = GameObject::create("Parent");
        GameObject& child = GameObject::create("Child");
        child.transform().setParent(&parent.transform());
        Owner& o = child.addComponent<Owner>();
        // Declared outside the routine because it is read after the owner is gone. The parent's
        // destruction below ends the routine, and so the guard's use of the flag, before this
        // variable goes out of scope.
        bool alive = false;
        auto run = [](bool& flag) -> Routine {
            Alive guard(flag);
            while (true) co_await engine::nextFrame();
        };
        RoutineHandle h = o.startRoutine(run(alive));
        frames(1);
        c.act(parent, o);
        // From here on only the handle and the flag are asked, since o may have been destroyed by
        // the action.
        EXPECT_EQ(h.running(), c.keepsRunning);
        EXPECT_EQ(alive, c.keepsRunning);
        if (c.keepsRunning) {
            frames(1);
            EXPECT_TRUE(h.running());
        }
        engine::destroyImmediate(parent);
        EXPECT_FALSE(h.running());
        EXPECT_FALSE(alive);
    }
}

TEST_F(Routines, DestroyAtTheFrameEndStopsTheRoutinesThen) {
    RoutineHandle h = owner.startRoutine(waitFrames(owner, 100));
    engine::destroy(owner.gameObject());
    // The request alone does not stop the routine; it runs until the destruction takes effect in
    // the coming frame.
    EXPECT_TRUE(h.running());
    frames(1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithALog) {
    owner.gameObject().setActive(false);
    RoutineHandle h = owner.startRoutine(waitFrames(owner, 1));
    EXPECT_FALSE(h.valid());
    // The routine object was already created as an argument, yet even "begin" is missing: the body
    // does not run until the start is accepted.
    EXPECT_TRUE(owner.notes.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_THAT(log.lines()[0].text, ::testing::StartsWith("[Component::startRoutine]"));
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsOwner) {
    struct SelfStopper : Component {
        BL_COMPONENT(SelfStopper)
    public:
        // Assigned only after startRoutine returns. The wait at the top of the routine guarantees
        // that it is set before the routine reads it.
        RoutineHandle mine;
        int after = 0;
        bool alive = false;
        static Routine run(SelfStopper& self) {
            Alive guard(self.alive);
            co_await engine::nextFrame();
            self.stopRoutine(self.mine);
            ++self.after;  // runs on to the next wait, then ends
            co_await engine::nextFrame();
            ++self.after;
        }
    };
    auto& s = GameObject::create("SelfStopper").addComponent<SelfStopper>();
    s.mine = s.startRoutine(SelfStopper::run(s));
    frames(3);
    // Stopped in frame 1 while running, the routine goes on to its next wait, so the count reaches
    // 1. The second increment lies beyond that wait and is never reached.
    EXPECT_EQ(s.after, 1);
    EXPECT_FALSE(s.mine.running());
    EXPECT_FALSE(s.alive);

    struct Suicidal : Component {
        BL_COMPONENT(Suicidal)
    public:
        // The flag is passed in separately because the component, and any member of it, is gone
        // when the test looks.
        static Routine run(Suicidal& self, bool& alive, bool immediate) {
            Alive guard(alive);
            co_await engine::nextFrame();
            // After this the routine must not touch self. It only waits, and that wait is where it
            // ends.
            if (immediate) engine::destroyImmediate(self.gameObject());
            else engine::destroy(self.gameObject());
            co_await engine::nextFrame();
            ADD_FAILURE() << "the routine must not outlive its owner";
        }
    };
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        bool alive = false;
        auto& k = GameObject::create("Suicidal").addComponent<Suicidal>();
        // The only way to ask about the component after the frames, as k may then refer to freed
        // memory.
        Ref<Suicidal> ref(k);
        RoutineHandle h = k.startRoutine(Suicidal::run(k, alive, immediate));
        frames(3);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(h.running());
        EXPECT_FALSE(alive);
    }
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    auto faulty = [](Owner& o) -> Routine {
        co_await engine::nextFrame();
        o.note("faulty");
        throw std::runtime_error("routine broke");
    };
    RoutineHandle bad = owner.startRoutine(faulty(owner));
    RoutineHandle good = owner.startRoutine(waitFrames(owner, 3));
    frames(4);
    // The routine that throws ends in frame 1, and the other one, due to resume in the same
    // frames, still finishes in frame 3.
    EXPECT_THAT(owner.notes, ElementsAre("begin@0", "faulty@1", "end@3"));
    // The exception does not leave frames(); it is logged once as an error with its message.
    EXPECT_EQ(log.count(LogLevel::Error, "routine broke"), 1);
    EXPECT_FALSE(bad.running());
    EXPECT_FALSE(good.running());
}

}  // namespace
