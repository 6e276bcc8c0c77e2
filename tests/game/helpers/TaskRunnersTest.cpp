// Timed task runners: on request at most once an interval, and a repeater that checks every 0.2 s.
#include "game/helpers/TaskInterval.h"
#include "game/helpers/TaskRepeater.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace {

using engine::GameObject;

// Drives two timed runners with a counter or a list of run times as the task. The interval runner
// acts only when asked, so its test writes game time directly; the repeater checks by itself
// through a routine on its owner, so its tests step whole frames. That routine depends on the
// owner being active and on the repeater being alive, and the last test ends it in both ways.
class Owner : public engine::Component {
    BL_COMPONENT(Owner)
};

class TaskRunnersTest : public testing_support::WorldTest {
protected:
    Owner& owner() { return GameObject::create("Owner").addComponent<Owner>(); }
    void setGameTime(double t) { world->timeState().time = t; }
};

TEST_F(TaskRunnersTest, IntervalRunsOnceAWholeIntervalHasPassed) {
    int runs = 0;
    TaskInterval task(owner(), 2.0f, [&] { ++runs; });
    EXPECT_EQ(task.lastRunTime(), -1.0);
    struct Step {
        double time;
        bool runs;
    };
    // The last run starts at -1 s: the first request runs from game time 1 on.
    const Step steps[] = {{0.5, false}, {0.99, false}, {1.0, true}, {2.5, false}, {2.99, false}, {3.0, true}, {10.0, true}, {10.0, false}};
    int expected = 0;
    for (const Step& s : steps) {
        setGameTime(s.time);
        EXPECT_EQ(task.requestTaskExecution(), s.runs) << "at " << s.time;
        expected += s.runs;
        EXPECT_EQ(runs, expected);
        if (s.runs) {
            EXPECT_EQ(task.lastRunTime(), s.time);
        }
    }
}

TEST_F(TaskRunnersTest, RepeaterRunsOncePerIntervalUpToACheckLate) {
    std::vector<double> runTimes;
    TaskRepeater repeater(owner(), 1.0f, [&] { runTimes.push_back(engine::Time::time()); });
    EXPECT_FALSE(repeater.active()) << "it starts inactive";
    seconds(2.0);
    EXPECT_TRUE(runTimes.empty()) << "nothing runs before activation";

    repeater.activate();
    EXPECT_TRUE(repeater.active());
    ASSERT_EQ(runTimes.size(), 1u) << "the first check comes at once, and two seconds have passed since construction";
    seconds(5.0);
    ASSERT_GE(runTimes.size(), 5u);
    for (std::size_t i = 1; i < runTimes.size(); ++i) {
        const double gap = runTimes[i] - runTimes[i - 1];
        EXPECT_GE(gap, 1.0 - 1e-9) << "run " << i;
        // A run can fall due between two checks, so it may wait up to 0.2 s for the next one, plus
        // one frame of 1/60 s because routines resume on frames.
        EXPECT_LE(gap, 1.0 + 0.2 + 1.0 / 60.0 + 1e-9) << "run " << i << ": at most one check late";
    }
    EXPECT_EQ(repeater.lastRunTime(), runTimes.back());

    const std::size_t before = runTimes.size();
    repeater.deactivate();
    EXPECT_FALSE(repeater.active());
    seconds(3.0);
    EXPECT_EQ(runTimes.size(), before);
}

TEST_F(TaskRunnersTest, RepeaterFrequencyIsTheInterval) {
    int runs = 0;
    TaskRepeater repeater(owner(), 10.0f, [&] { ++runs; });
    EXPECT_EQ(repeater.frequency(), 10.0f);
    repeater.activate();
    repeater.activate();  // once is enough: a second call starts no second routine
    seconds(2.0);
    EXPECT_EQ(runs, 0);
    // The running routine picks up the new interval. Gaps lie between 0.5 and about 0.72 s, so
    // 2.05 s holds three to five runs.
    repeater.setFrequency(0.5f);
    seconds(2.05);
    EXPECT_GE(runs, 3);
    EXPECT_LE(runs, 5);
}

TEST_F(TaskRunnersTest, RepeaterEndsWithItsOwnerAndCanStartAgain) {
    int runs = 0;
    Owner& host = owner();
    {
        // An interval of 0 makes every check run the task, about five a second.
        TaskRepeater repeater(host, 0.0f, [&] { ++runs; });
        repeater.activate();
        EXPECT_EQ(runs, 1);
        seconds(1.0);
        const int whileActive = runs;
        EXPECT_GE(whileActive, 5);

        host.gameObject().setActive(false);  // the owner's routines end
        seconds(1.0);
        EXPECT_EQ(runs, whileActive);
        EXPECT_FALSE(repeater.active());
        host.gameObject().setActive(true);
        repeater.activate();
        EXPECT_EQ(runs, whileActive + 1);
    }
    // The repeater is gone: its routine went with it.
    const int atEnd = runs;
    seconds(1.0);
    EXPECT_EQ(runs, atEnd);
}

}  // namespace
