// The time-based jobs: their preference keys, the level, play-time and network conditions, the queue that
// runs one job at a time, and what a restart of the app over the same data directory remembers.
#include "framework/core/TimeBasedActionManager.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/TovikConstants.h"
#include "framework/core/Utils.h"

#include "engine/core/FrameDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Network.h"
#include "engine/platform/Preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Manager = Tovik::TimeBasedActionManager;
using Job = Manager::Job;
using JobScene = Manager::JobScene;
using Type = Manager::Condition::Type;
using OneTime = Manager::Condition::OneTimeConditions;
using Frequency = Manager::Condition::FrequencyConditions;
using engine::Preferences;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a repeating job that is due at minLevel, minLevel + interval and so on, so 2 and 3 give
// 2, 5, 8. A maxLevel of 0 sets no upper limit and a group of 0 ties the job to no other. The
// scene stays at its default, and the tests that enter MENU rely on that.
Job levelJob(std::string key, int minLevel, int interval, int maxLevel = 0, int group = 0) {
    Job job;
    job.jobKey = std::move(key);
    job.condition.conditionType = Type::FREQUENCY;
    job.condition.frequencyCondition = Frequency::LEVEL_BASED;
    job.minLevel = minLevel;
    job.levelInterval = interval;
    job.maxLevel = maxLevel;
    job.groupId = group;
    return job;
}

// The thresholds stay at their defaults here. A caller sets minLevel or minPlayTime itself when
// the condition needs one.
Job oneTimeJob(std::string key, OneTime condition) {
    Job job;
    job.jobKey = std::move(key);
    job.condition.conditionType = Type::ONE_TIME;
    job.condition.oneTimeCondition = condition;
    return job;
}

// One run of the app: a world with the dispatcher and the manager, over the test's data directory.
struct AppRun {
    // The world is declared before the driver, so it already exists when the driver's initializer
    // dereferences it.
    AppRun() : world(std::make_unique<engine::World>()), driver(*world) {
        Preferences::reload();  // a new process reads the store from its file
        engine::GameObject::create("Events").addComponent<Tovik::Dispatcher>();
        manager = &engine::GameObject::create("Jobs").addComponent<Manager>();
    }
    ~AppRun() {
        // Members are destroyed in reverse order, which would end the driver before the world.
        // Resetting here ends the world first, while the driver is still alive. The manager
        // pointer dangles from this point on.
        world.reset();
    }
    // Announces a screen change the way the game does, through the dispatcher. Delivery is
    // synchronous: tests read the results right after this call, without running a frame.
    void enter(JobScene scene) {
        Tovik::Event<JobScene> e(Tovik::TovikConstants::Events::ON_JOB_SCENE_CHANGE, scene);
        Tovik::Dispatcher::instance()->dispatch(nullptr, e);
    }

    std::unique_ptr<engine::World> world;
    engine::HeadlessDriver driver;
    // Owned by its game object in the world, so this pointer must not be used once the world or
    // that object is gone.
    Manager* manager = nullptr;
};

// Gives each test its own data directory and a first app run over it. The run is replaceable while
// the fixture stays, so what the listeners record in ran and continuations outlives a restart.
class TimeBasedActionManagerTest : public ::testing::Test {
protected:
    TimeBasedActionManagerTest() {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string
        // and not a literal.
        std::string pattern = (fs::temp_directory_path() / "borderline-jobs-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        // Must come before the run is built, because AppRun reloads the preferences and would
        // otherwise read them from the normal data directory.
        engine::DataDirectory::setOverride(dataDir);
        run = std::make_unique<AppRun>();
    }
    ~TimeBasedActionManagerTest() override {
        // The run ends while the override still points at the test's directory. The reload after
        // clearing the override then drops this test's keys from memory, so the next test does not
        // inherit them.
        run.reset();
        engine::DataDirectory::clearOverride();
        Preferences::reload();
        fs::remove_all(dataDir);
    }

    // Looks the manager up through the current run, so after a restart it gives the new one.
    Manager& manager() { return *run->manager; }
    // The job's work records its key and finishes at once.
    void finishAtOnce(Job& job) {
        // The key is copied into the listener, which therefore does not depend on the local Job
        // staying alive. Tests attach the listener before they copy the job into manager().jobs,
        // so that the manager's copy has it too.
        job.onJobComplete.addListener([this, key = job.jobKey](std::function<void()> done) {
            ran.push_back(key);
            done();
        });
    }
    // The job's work records its key and keeps the continuation for the test to call.
    void finishLater(Job& job) {
        // Continuations are stored in the order the jobs start, so finish(0) ends the first job
        // started since the list was last cleared.
        job.onJobComplete.addListener([this, key = job.jobKey](std::function<void()> done) {
            ran.push_back(key);
            continuations.push_back(std::move(done));
        });
    }
    // The levels of 1 to 10 at which the job ran, entering the menu once per level.
    std::vector<int> levelsRun(Job job) {
        // The job is a by-value copy, so the listener added here does not pile up on the caller's
        // job. The manager's job list is replaced, but stored levels stay in the preferences
        // between calls.
        finishAtOnce(job);
        manager().jobs = {job};
        std::vector<int> levels;
        for (int level = 1; level <= 10; ++level) {
            manager().dataSo.level = level;
            const std::size_t before = ran.size();
            run->enter(JobScene::MENU);
            if (ran.size() > before) levels.push_back(level);
        }
        return levels;
    }
    // Calls a kept continuation; the next job's work may add to the list meanwhile.
    void finish(std::size_t i) {
        // The continuation is copied out first. Calling the element in place could let the next
        // job's push_back reallocate the vector and destroy the function while it is still
        // running. An index without a continuation makes at() throw.
        const std::function<void()> done = continuations.at(i);
        done();
    }
    // Reads the file itself rather than the in-memory store, to show what would survive the
    // process. A missing file gives an empty string.
    std::string preferencesFile() const {
        std::ifstream in(dataDir / "preferences.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    engine::LogCapture log;
    fs::path dataDir;
    // Held by pointer so that a test can end the run and start another over the same directory.
    std::unique_ptr<AppRun> run;
    std::vector<std::string> ran;
    std::vector<std::function<void()>> continuations;
};

TEST_F(TimeBasedActionManagerTest, KeyIsThePrefixTheJobKeyAndTheConditionMemberNames) {
    struct Case {
        Type type;
        OneTime oneTime;
        Frequency frequency;
        const char* key;
    };
    // The condition type picks which member name is appended, and the other member is ignored even
    // when it is set. ONE_TIME with MIN_LEVEL and LEVEL_BASED ends in MIN_LEVEL, while type NONE
    // appends neither.
    const Case cases[] = {
        {Type::ONE_TIME, OneTime::MIN_LEVEL, Frequency::LEVEL_BASED, "TimeBasedAction_rateONE_TIMEMIN_LEVEL"},
        {Type::ONE_TIME, OneTime::PLAY_TIME, Frequency::NONE, "TimeBasedAction_rateONE_TIMEPLAY_TIME"},
        {Type::FREQUENCY, OneTime::MIN_LEVEL, Frequency::LEVEL_BASED, "TimeBasedAction_rateFREQUENCYLEVEL_BASED"},
        {Type::FREQUENCY, OneTime::NONE, Frequency::AFTER_DAYS, "TimeBasedAction_rateFREQUENCYAFTER_DAYS"},
        {Type::NONE, OneTime::MIN_LEVEL, Frequency::LEVEL_BASED, "TimeBasedAction_rateNONE"},
    };
    for (const Case& c : cases) {
        Job job;
        job.jobKey = "rate";
        job.condition = {c.type, c.oneTime, c.frequency};
        EXPECT_EQ(Manager::GetKey(job), c.key);
    }
    EXPECT_EQ(Job{}.jobKey, "key_???");
}

TEST_F(TimeBasedActionManagerTest, LevelBasedJobRunsOnItsIntervalOncePerLevelAndStopsAtMaxLevel) {
    EXPECT_THAT(levelsRun(levelJob("ad", 2, 3)), ElementsAre(2, 5, 8));
    // Both passes share the key "ad", and the first leaves 8 stored. With the store emptied, the
    // missing 8 in the second pass can come only from maxLevel, which is therefore an exclusive
    // bound.
    Preferences::deleteAll();
    EXPECT_THAT(levelsRun(levelJob("ad", 2, 3, 8)), ElementsAre(2, 5));
}

TEST_F(TimeBasedActionManagerTest, EnteringTheSameScreenTwiceOnALevelRunsTheJobOnce) {
    Job job = levelJob("ad", 2, 3);
    finishAtOnce(job);
    manager().jobs = {job};
    manager().dataSo.level = 5;
    run->enter(JobScene::MENU);
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("ad"));
    // A repeating job stores the level it ran at, not a flag. The second entry finds 5 stored at
    // level 5 and skips the job, yet a later level can still run it.
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_adFREQUENCYLEVEL_BASED"), 5);
    // The value is in the file while the app is still running, so a kill right after the job
    // starts does not lose it.
    EXPECT_NE(preferencesFile().find("\"TimeBasedAction_adFREQUENCYLEVEL_BASED\":5"), std::string::npos) << preferencesFile();
}

// Calls the check directly, without a scene change, so no job starts and nothing is stored between
// rows; the row at level 0 depends on that. At level -1 the distance from minLevel 2 is -3, a
// multiple of 3, so it passes. In the last row the distance is 4294967295, too large for a 32-bit
// int.
TEST_F(TimeBasedActionManagerTest, IntervalRuleAtItsEdges) {
    struct Case {
        int minLevel, interval, level;
        bool due;
    };
    const Case cases[] = {
        {2, 0, 2, true},  {2, 0, 3, false},                    // interval 0: only minLevel itself
        {2, -1, 7, true}, {2, -1, -40, true},                  // -1: every level
        {2, 3, -1, true}, {2, 3, 0, false},                    // below minLevel on the interval passes too
        {0, 1, 0, false},                                      // nothing stored reads 0, which is "ran at level 0"
        {-2147483647 - 1, -1, 2147483647, true},               // no overflow at the ends of the range
    };
    for (const Case& c : cases) {
        manager().dataSo.level = c.level;
        EXPECT_EQ(manager().checkIntervalCondition(levelJob("i", c.minLevel, c.interval)), c.due)
            << "minLevel " << c.minLevel << " interval " << c.interval << " level " << c.level;
    }
}

TEST_F(TimeBasedActionManagerTest, SecondJobOfAGroupIsSkippedWhileGroupZeroNeverBlocks) {
    Job a = levelJob("a", 1, 1, 0, 4), b = levelJob("b", 1, 1, 0, 4), c = levelJob("c", 1, 1), d = levelJob("d", 1, 1);
    // Iterates over pointers because a braced list of jobs would hold copies, and the listeners
    // would be added to those instead.
    for (Job* job : {&a, &b, &c, &d}) finishLater(*job);
    manager().jobs = {a, b, c, d};
    manager().dataSo.level = 3;
    run->enter(JobScene::MENU);
    // a runs, b was never queued, c and d wait their turn.
    EXPECT_THAT(ran, ElementsAre("a"));
    // Pending entries are indices into manager().jobs: c is 2 and d is 3. The running job has
    // already left the list, and b is missing because a took group 4 first.
    EXPECT_THAT(manager().pendingJobs(), ElementsAre(2u, 3u));
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_bFREQUENCYLEVEL_BASED"), 0);
}

TEST_F(TimeBasedActionManagerTest, OneTimeMinLevelJobRunsOnceFromItsLevel) {
    Job job = oneTimeJob("rate", OneTime::MIN_LEVEL);
    job.minLevel = 3;
    finishAtOnce(job);
    manager().jobs = {job};
    std::vector<int> levels;
    // Level 3 appears twice to show that the job does not repeat on its own level, and 4 and 9
    // show that it does not come back later. levelsRun visits each level once, so it cannot test
    // this.
    for (int level : {2, 3, 3, 4, 9}) {
        manager().dataSo.level = level;
        const std::size_t before = ran.size();
        run->enter(JobScene::MENU);
        if (ran.size() > before) levels.push_back(level);
    }
    EXPECT_THAT(levels, ElementsAre(3));
    // A one-time job stores 1 as a done flag and not the level, which was 3 when it ran.
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_rateONE_TIMEMIN_LEVEL"), 1);
}

// minPlayTime is in minutes while initialPlayTime is a Unix time in seconds. Nine minutes is 540
// seconds, short of 10. Ten minutes is 600 seconds and already counts as due, so the bound is
// inclusive.
TEST_F(TimeBasedActionManagerTest, OneTimePlayTimeJobIsDueAfterItsMinutes) {
    Job job = oneTimeJob("offer", OneTime::PLAY_TIME);
    job.minPlayTime = 10.0f;
    manager().jobs = {job};
    const std::int64_t now = Tovik::Utility::Utils::timestamp();
    manager().dataSo.initialPlayTime = now - 9 * 60;
    EXPECT_FALSE(manager().checkPlayTimeOneTime(manager().jobs[0]));
    manager().dataSo.initialPlayTime = now - 10 * 60;
    EXPECT_TRUE(manager().checkPlayTimeOneTime(manager().jobs[0]));
    // The job has no listener, yet starting it is enough to store the flag, and the check below
    // then refuses it.
    run->enter(JobScene::MENU);
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_offerONE_TIMEPLAY_TIME"), 1);
    EXPECT_FALSE(manager().checkPlayTimeOneTime(manager().jobs[0]));
}

TEST_F(TimeBasedActionManagerTest, OnlyTheThreeRulesEverQueueAJob) {
    struct Case {
        Type type;
        OneTime oneTime;
        Frequency frequency;
        bool queued;
    };
    const Case cases[] = {
        {Type::NONE, OneTime::NONE, Frequency::LEVEL_BASED, true},  // queued without any test
        {Type::NONE, OneTime::MIN_LEVEL, Frequency::NONE, false},
        {Type::ONE_TIME, OneTime::AFTER_DAYS, Frequency::NONE, false},
        {Type::ONE_TIME, OneTime::NONE, Frequency::LEVEL_BASED, false},
        {Type::FREQUENCY, OneTime::MIN_LEVEL, Frequency::PLAY_TIME, false},
        {Type::FREQUENCY, OneTime::NONE, Frequency::AFTER_DAYS, false},
        {Type::FREQUENCY, OneTime::NONE, Frequency::NONE, false},
    };
    // With levelInterval 1 every level lies on the interval, so the rows that expect no run are
    // decided by their condition fields and not by the level.
    manager().dataSo.level = 50;
    for (const Case& c : cases) {
        // The cases share one fixture, so the record is emptied to count only the current row's
        // run.
        ran.clear();
        Job job;
        job.jobKey = "k";
        job.condition = {c.type, c.oneTime, c.frequency};
        job.levelInterval = 1;
        finishAtOnce(job);
        manager().jobs = {job};
        run->enter(JobScene::MENU);
        EXPECT_EQ(ran.size(), c.queued ? 1u : 0u) << static_cast<int>(c.type) << "/" << static_cast<int>(c.oneTime) << "/"
                                                   << static_cast<int>(c.frequency);
    }
}

TEST_F(TimeBasedActionManagerTest, OnlyTheJobsOfTheScreenEnteredAreChecked) {
    Job menu = levelJob("menu", 1, 1), end = levelJob("end", 1, 1);
    end.jobScene = JobScene::ENDGAME;
    finishAtOnce(menu);
    finishAtOnce(end);
    manager().jobs = {menu, end};
    manager().dataSo.level = 1;
    // No job belongs to this screen, and the menu job is not run in its place although its level
    // condition holds.
    run->enter(JobScene::INGAME);
    EXPECT_THAT(ran, IsEmpty());
    run->enter(JobScene::ENDGAME);
    EXPECT_THAT(ran, ElementsAre("end"));
}

// Follows one queue from start to end. A job starts inside the call that finishes the one before
// it, so after finish(0) the list of continuations holds those of a and b. If the repeated
// finish(0) counted, c would start while b was still running.
TEST_F(TimeBasedActionManagerTest, JobsRunOneAfterAnotherAsEachCallsItsContinuation) {
    Job a = levelJob("a", 1, 1), b = levelJob("b", 1, 1), c = levelJob("c", 1, 1);
    for (Job* job : {&a, &b, &c}) finishLater(*job);
    manager().jobs = {a, b, c};
    manager().dataSo.level = 1;
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("a"));
    // Marked done before its work finishes; the waiting ones are not.
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_aFREQUENCYLEVEL_BASED"), 1);
    EXPECT_FALSE(Preferences::hasKey("TimeBasedAction_bFREQUENCYLEVEL_BASED"));

    // Another screen change while a runs starts nothing new.
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("a"));
    EXPECT_TRUE(manager().jobRunning());

    finish(0);
    EXPECT_THAT(ran, ElementsAre("a", "b"));
    finish(0);  // a second call of a finished job's continuation counts for nothing
    EXPECT_THAT(ran, ElementsAre("a", "b"));
    finish(1);
    EXPECT_THAT(ran, ElementsAre("a", "b", "c"));
    finish(2);
    EXPECT_FALSE(manager().jobRunning());
    EXPECT_THAT(manager().pendingJobs(), IsEmpty());
}

// A job with no listener has nobody to call its continuation. It is still marked as done, but it
// does not hold the queue as running, and the job behind it stays pending at index 1.
TEST_F(TimeBasedActionManagerTest, JobWithoutWorkRestsTheQueueUntilTheNextCheck) {
    Job silent = levelJob("silent", 1, 1), next = levelJob("next", 1, 1);
    finishAtOnce(next);
    manager().jobs = {silent, next};
    manager().dataSo.level = 1;
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, IsEmpty());
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_silentFREQUENCYLEVEL_BASED"), 1);
    EXPECT_THAT(manager().pendingJobs(), ElementsAre(1u));
    // Neither job belongs to INGAME, so "next" can come only from the waiting queue. A screen
    // change resumes the queue even when it adds nothing to it.
    run->enter(JobScene::INGAME);
    EXPECT_THAT(ran, ElementsAre("next"));
}

TEST_F(TimeBasedActionManagerTest, JobThatNeedsTheNetworkWaitsForIt) {
    Job job = oneTimeJob("rate", OneTime::MIN_LEVEL);
    job.connectionNeeds = true;
    finishAtOnce(job);
    manager().jobs = {job};
    engine::Network::setReachability(engine::NetworkReachability::NotReachable);
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, IsEmpty());
    // A job held back by the network must not be marked as done, otherwise it would be lost once
    // the connection returns. Carrier data counts as a connection, and the job then runs just
    // once.
    EXPECT_FALSE(Preferences::hasKey("TimeBasedAction_rateONE_TIMEMIN_LEVEL"));
    engine::Network::setReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("rate"));
}

TEST_F(TimeBasedActionManagerTest, DisabledManagerDoesNotListen) {
    Job job = levelJob("a", 1, 1);
    finishAtOnce(job);
    manager().jobs = {job};
    manager().dataSo.level = 1;
    manager().setEnabled(false);
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, IsEmpty());
    // Enabling again does not replay the screen change that was missed, so the job needs a new one
    // to start.
    manager().setEnabled(true);
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("a"));
}

TEST_F(TimeBasedActionManagerTest, ContinuationAfterTheManagerIsGoneDoesNothing) {
    Job a = levelJob("a", 1, 1), b = levelJob("b", 1, 1);
    finishLater(a);
    finishLater(b);
    manager().jobs = {a, b};
    manager().dataSo.level = 1;
    run->enter(JobScene::MENU);
    // Destroys the manager while the work of a is still open. The kept continuation has to notice
    // that and neither touch the manager nor start b. run->manager dangles from here on, so the
    // test no longer uses it.
    engine::destroyImmediate(manager().gameObject());
    finish(0);
    EXPECT_THAT(ran, ElementsAre("a"));
}

TEST_F(TimeBasedActionManagerTest, RestartRemembersWhatRanAndQueuesWhatNeverStarted) {
    // The job list and the level are set up anew for each run, because only the preferences carry
    // over. At level 2 all three jobs are due, and rate comes first in the queue.
    auto configure = [this](Manager& m) {
        Job rate = oneTimeJob("rate", OneTime::MIN_LEVEL), ad = levelJob("ad", 2, 3), tip = levelJob("tip", 1, 1);
        rate.minLevel = 2;
        for (Job* job : {&rate, &ad, &tip}) finishLater(*job);
        m.jobs = {rate, ad, tip};
        m.dataSo.level = 2;
    };
    configure(manager());
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("rate"));
    // The app is killed while the rating request is on screen; ad and tip never started.
    run.reset();
    // Drops the dead run's continuation, so that index 0 below belongs to the first job of the new
    // run.
    continuations.clear();
    ran.clear();

    run.reset();
    run = std::make_unique<AppRun>();
    configure(manager());
    run->enter(JobScene::MENU);
    // rate was marked when it started, so it does not come back although its work never finished.
    // ad and tip left no mark and are queued again.
    EXPECT_THAT(ran, ElementsAre("ad"));
    finish(0);
    EXPECT_THAT(ran, ElementsAre("ad", "tip"));
    finish(1);

    // A third run on the same level has nothing left to do; on level 5 only the interval jobs come back.
    run.reset();
    // The old run is reset before this line because assignment alone would build the new world
    // while the old one still existed.
    run = std::make_unique<AppRun>();
    configure(manager());
    run->enter(JobScene::MENU);
    EXPECT_THAT(ran, ElementsAre("ad", "tip"));
    manager().dataSo.level = 5;
    run->enter(JobScene::MENU);
    // ad is due since 5 - 2 is one interval of 3. tip is due as well but waits behind ad, whose
    // continuation is not called here.
    EXPECT_THAT(ran, ElementsAre("ad", "tip", "ad"));
}

}  // namespace
