#pragma once
// Jobs (a rating request, a one-off offer) that run when the player reaches a screen: at each
// "ON_JOB_SCENE_CHANGE" the jobs of that screen are checked against level and play-time conditions, the
// due ones are queued and run one at a time, each job's work calling its continuation when it is finished.
// A job is marked done in the preference store ("TimeBasedAction_" + its key) before its work starts, so
// a one-time job runs once per installation and a level-based job at most once per level, even when the
// app is killed during the work.
//
// Content cannot wire functions, so the work is bound in code:
//   manager.jobs[0].onJobComplete.addListener([](auto done) { showRating(); ... done(); });
#include "framework/core/Event.h"
#include "framework/core/EventHandler.h"

#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovik {

// What the game tells the manager about the player.
struct TimebasedData {
    int level = 0;                     // the player's current level
    std::int64_t initialPlayTime = 0;  // Unix seconds of the first play
};
BOOST_DESCRIBE_STRUCT(TimebasedData, (), (level, initialPlayTime))

// The listeners of one job: each gets a continuation to call once its work is finished.
class OnJobCompletedEvent {
public:
    using Continuation = std::function<void()>;
    using Listener = std::function<void(Continuation)>;

    void addListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void removeAllListeners() { _listeners.clear(); }
    std::size_t listenerCount() const { return _listeners.size(); }
    void invoke(const Continuation& done) const;

private:
    std::vector<Listener> _listeners;
};

class TimeBasedActionManager : public engine::Component {
    BL_COMPONENT(TimeBasedActionManager)
public:
    enum class JobScene : std::int32_t { MENU = 0, INGAME = 1, ENDGAME = 2 };

    struct Condition {
        enum class Type { NONE = 0, ONE_TIME = 1, FREQUENCY = 2 };
        enum class OneTimeConditions { NONE = 0, MIN_LEVEL = 1, PLAY_TIME = 2, AFTER_DAYS = 3 };
        enum class FrequencyConditions { NONE = 0, LEVEL_BASED = 1, PLAY_TIME = 2, AFTER_DAYS = 3 };

        Type conditionType = Type::NONE;
        OneTimeConditions oneTimeCondition = OneTimeConditions::NONE;
        FrequencyConditions frequencyCondition = FrequencyConditions::NONE;
    };

    struct Job {
        Condition condition;
        JobScene jobScene = JobScene::MENU;
        std::string jobKey = "key_???";
        int groupId = 0;          // same non-zero group: never queued together under the level rule
        int minLevel = 0;
        int maxLevel = 0;         // 0: no limit
        float minPlayTime = 0.0f; // minutes
        int afterDays = 0;        // no rule reads it
        int levelInterval = 0;
        bool connectionNeeds = false;
        bool expend = false;      // no rule reads it
        OnJobCompletedEvent onJobComplete;  // bound in code, not content
    };

    static constexpr std::string_view TAG = "TimeBasedAction_";

    TimebasedData dataSo;
    std::vector<Job> jobs;

    // The handler of "ON_JOB_SCENE_CHANGE": queues the due jobs of that screen and starts the queue.
    void checkJobs(engine::Object* sender, Event<JobScene>& eventData);
    void checkJobs(JobScene scene);
    // Queues jobs[index] unless it is queued already.
    void AddJob(std::size_t index);
    // Starts the next queued job unless one is running.
    void CheckPendingJobs();
    bool hasSameGroup(int groupId) const;

    bool checkMinLevelForOneTime(const Job& job) const;
    bool checkPlayTimeOneTime(const Job& job) const;
    bool checkIntervalCondition(const Job& job) const;
    bool checkInternetCondition(const Job& job) const;
    bool checkMaxLevelCondition(const Job& job) const;
    static bool checkOneTimeCompleted(const std::string& key);
    static bool checkInvervalCompletedOnThatLevel(const std::string& key, int level);

    static std::string GetKey(const Job& job);

    // ---- inspection ----
    // Indices into jobs, first to run first.
    const std::deque<std::size_t>& pendingJobs() const { return _pendingJobs; }
    // Whether a job's work has started and not yet called its continuation.
    bool jobRunning() const { return _running != 0; }

    bool wantsFrameCallbacks() const override { return false; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void markDone(const Job& job) const;

    std::deque<std::size_t> _pendingJobs;
    std::uint64_t _running = 0;  // the serial of the running job's work, 0 when none runs
    std::uint64_t _serial = 0;

    BOOST_DESCRIBE_CLASS(TimeBasedActionManager, (engine::Component), (dataSo, jobs), (), ())
};

BOOST_DESCRIBE_ENUM(TimeBasedActionManager::JobScene, MENU, INGAME, ENDGAME)
BOOST_DESCRIBE_STRUCT(TimeBasedActionManager::Condition, (), (conditionType, oneTimeCondition, frequencyCondition))
BOOST_DESCRIBE_STRUCT(TimeBasedActionManager::Job, (),
                      (condition, jobScene, jobKey, groupId, minLevel, maxLevel, minPlayTime, afterDays, levelInterval,
                       connectionNeeds, expend))

}  // namespace Tovik
