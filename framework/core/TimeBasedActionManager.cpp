/*
 * Turns a scene-change event into queued jobs and runs them one after another. checkJobs tests
 * each job of the scene and queues the index of each due one; CheckPendingJobs pops the front,
 * writes its done mark and calls its listeners with a continuation. That continuation clears the
 * running serial and starts the next job. The done marks live in the preference store, and the
 * condition checks read them back through the same GetKey, so both sides depend on the key's exact
 * spelling.
 */
#include "framework/core/TimeBasedActionManager.h"

#include "framework/core/TovikConstants.h"
#include "framework/core/TovikExtensions.h"
#include "framework/core/Utils.h"

#include "engine/core/Ref.h"
#include "engine/platform/Network.h"
#include "engine/platform/Preferences.h"

#include <algorithm>
#include <memory>

namespace Tovik {
namespace {

using Manager = TimeBasedActionManager;
using Type = Manager::Condition::Type;
using OneTime = Manager::Condition::OneTimeConditions;
using Frequency = Manager::Condition::FrequencyConditions;

// These spellings become part of the stored keys, so changing one would orphan the marks already
// saved on players' devices.
const char* memberName(Type t) {
    switch (t) {
        case Type::NONE: return "NONE";
        case Type::ONE_TIME: return "ONE_TIME";
        case Type::FREQUENCY: return "FREQUENCY";
    }
    return "";
}

const char* memberName(OneTime c) {
    switch (c) {
        case OneTime::NONE: return "NONE";
        case OneTime::MIN_LEVEL: return "MIN_LEVEL";
        case OneTime::PLAY_TIME: return "PLAY_TIME";
        case OneTime::AFTER_DAYS: return "AFTER_DAYS";
    }
    return "";
}

const char* memberName(Frequency c) {
    switch (c) {
        case Frequency::NONE: return "NONE";
        case Frequency::LEVEL_BASED: return "LEVEL_BASED";
        case Frequency::PLAY_TIME: return "PLAY_TIME";
        case Frequency::AFTER_DAYS: return "AFTER_DAYS";
    }
    return "";
}

// A key never written reads as 0, which for a one-time job means not done yet.
int stored(const std::string& key) { return engine::Preferences::getInt(key, 0); }

// checkJobs is overloaded, so the cast selects the event version. onEnable and onDisable both
// build their handler here, so adding and removing use the same binding.
EventHandler<Manager::JobScene> sceneHandler(Manager& manager) {
    return EventHandler<Manager::JobScene>::bind<static_cast<void (Manager::*)(engine::Object*, Event<Manager::JobScene>&)>(
        &Manager::checkJobs)>(manager);
}

}  // namespace

void OnJobCompletedEvent::invoke(const Continuation& done) const {
    // A listener may add listeners while it runs: call the ones there now.
    const std::vector<Listener> listeners = _listeners;
    // Empty listeners are skipped because calling an empty std::function throws.
    for (const Listener& listener : listeners)
        if (listener) listener(done);
}

void TimeBasedActionManager::onEnable() {
    TovikExtensions::addListener<JobScene>(*this, TovikConstants::Events::ON_JOB_SCENE_CHANGE, sceneHandler(*this));
}

void TimeBasedActionManager::onDisable() {
    TovikExtensions::removeListener<JobScene>(*this, TovikConstants::Events::ON_JOB_SCENE_CHANGE, sceneHandler(*this));
}

void TimeBasedActionManager::checkJobs(engine::Object* /*sender*/, Event<JobScene>& eventData) { checkJobs(eventData.data()); }

void TimeBasedActionManager::checkJobs(JobScene scene) {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        if (job.jobScene != scene) continue;
        const Condition& c = job.condition;
        // Stays false for combinations without a rule below, such as AFTER_DAYS, so checkJobs does
        // not queue those.
        bool due = false;
        switch (c.conditionType) {
            // Without a condition type, LEVEL_BASED alone makes the job due at each check of its
            // scene: no level, connection or done mark is consulted, and markDone stores nothing
            // for it.
            case Type::NONE: due = c.frequencyCondition == Frequency::LEVEL_BASED; break;
            case Type::ONE_TIME:
                if (c.oneTimeCondition == OneTime::PLAY_TIME)
                    due = checkPlayTimeOneTime(job) && checkInternetCondition(job);
                else if (c.oneTimeCondition == OneTime::MIN_LEVEL)
                    due = checkMinLevelForOneTime(job) && checkInternetCondition(job);
                break;
            case Type::FREQUENCY:
                if (c.frequencyCondition == Frequency::LEVEL_BASED)
                    due = checkIntervalCondition(job) && checkInternetCondition(job);
                break;
        }
        // Queued at once, not after the loop, because the interval check of later jobs looks for
        // their group in the queue. If two level jobs of group 3 are due, the earlier in the list
        // wins.
        if (due) AddJob(i);
    }
    // Called even when nothing new is due, so jobs left waiting by an earlier check get their
    // turn.
    CheckPendingJobs();
}

// The queue holds indices, not pointers, because growing the jobs vector may move its elements.
void TimeBasedActionManager::AddJob(std::size_t index) {
    if (std::find(_pendingJobs.begin(), _pendingJobs.end(), index) == _pendingJobs.end()) _pendingJobs.push_back(index);
}

void TimeBasedActionManager::CheckPendingJobs() {
    // One job at a time: the next starts when the running one's work calls its continuation.
    if (_running != 0) return;
    while (!_pendingJobs.empty()) {
        const std::size_t index = _pendingJobs.front();
        // Removed before its work starts, so a nested call from the continuation sees only the
        // jobs still waiting.
        _pendingJobs.pop_front();
        if (index >= jobs.size()) continue;  // the list was cut since the job was queued
        const Job& job = jobs[index];
        markDone(job);
        if (job.onJobComplete.listenerCount() == 0) return;  // no work to wait for: the queue rests until the next check
        // Raised before use, so a serial is not 0, the value that means idle. If job 4 calls its
        // continuation again while job 5 runs, the serials differ and the call is ignored.
        const std::uint64_t serial = ++_serial;
        // Must be set before invoke: a listener may call the continuation straight away, which
        // then clears it and starts the next job before invoke returns.
        _running = serial;
        // The continuation counts once, and not at all once the manager is gone.
        auto done = [self = engine::Ref<TimeBasedActionManager>(this), serial] {
            TimeBasedActionManager* manager = self.get();
            if (!manager || manager->_running != serial) return;
            manager->_running = 0;
            manager->CheckPendingJobs();
        };
        // With several listeners, the first continuation call ends the job; the others' calls no
        // longer match the serial.
        job.onJobComplete.invoke(done);
        return;
    }
}

void TimeBasedActionManager::markDone(const Job& job) const {
    const Condition& c = job.condition;
    // Stores the level itself rather than a flag, so the job is blocked at that level only: with
    // 10 stored, it can be due again at 15.
    if (c.conditionType == Type::FREQUENCY && c.frequencyCondition == Frequency::LEVEL_BASED)
        engine::Preferences::setInt(GetKey(job), dataSo.level);
    else if (c.conditionType == Type::ONE_TIME &&
             (c.oneTimeCondition == OneTime::MIN_LEVEL || c.oneTimeCondition == OneTime::PLAY_TIME))
        engine::Preferences::setInt(GetKey(job), 1);
}

// Group 0 means no group. A running job has already left the queue and does not count; the index
// test covers a jobs list that has shrunk since queuing.
bool TimeBasedActionManager::hasSameGroup(int groupId) const {
    if (groupId == 0) return false;
    return std::any_of(_pendingJobs.begin(), _pendingJobs.end(),
                       [&](std::size_t i) { return i < jobs.size() && jobs[i].groupId == groupId; });
}

bool TimeBasedActionManager::checkMinLevelForOneTime(const Job& job) const {
    return !checkOneTimeCompleted(GetKey(job)) && dataSo.level >= job.minLevel;
}

// Reaching minPlayTime exactly is enough.
bool TimeBasedActionManager::checkPlayTimeOneTime(const Job& job) const {
    return !checkOneTimeCompleted(GetKey(job)) &&
           job.minPlayTime <= static_cast<float>(Utility::Utils::getMinutesFrom(dataSo.initialPlayTime));
}

bool TimeBasedActionManager::checkIntervalCondition(const Job& job) const {
    // 64 bits: a level far below minLevel, or the interval -1, cannot overflow the remainder.
    const std::int64_t span = std::int64_t{dataSo.level} - job.minLevel;
    // With minLevel 5 and interval 3, level 11 gives span 6 and passes, while level 12 leaves
    // remainder 1 and fails. Interval 0 is handled apart because a remainder by zero is undefined;
    // it matches minLevel alone.
    const bool onInterval = job.levelInterval == 0 ? span == 0 : span % job.levelInterval == 0;
    return onInterval && !checkInvervalCompletedOnThatLevel(GetKey(job), dataSo.level) && (job.maxLevel == 0 || checkMaxLevelCondition(job)) &&
           !hasSameGroup(job.groupId);
}

bool TimeBasedActionManager::checkInternetCondition(const Job& job) const {
    return !job.connectionNeeds || engine::Network::reachability() != engine::NetworkReachability::NotReachable;
}

// The limit is exclusive: a maxLevel of 20 admits 19 but not 20. The caller handles 0, which means
// no limit.
bool TimeBasedActionManager::checkMaxLevelCondition(const Job& job) const {
    return dataSo.level < job.maxLevel;
}

bool TimeBasedActionManager::checkOneTimeCompleted(const std::string& key) { return stored(key) == 1; }

bool TimeBasedActionManager::checkInvervalCompletedOnThatLevel(const std::string& key, int level) {
    return stored(key) == level;
}

// A job with key "rate", ONE_TIME and MIN_LEVEL gives "TimeBasedAction_rateONE_TIMEMIN_LEVEL".
// Jobs sharing a key and condition share one mark, and changing a job's condition gives it a fresh
// one.
std::string TimeBasedActionManager::GetKey(const Job& job) {
    const Condition& c = job.condition;
    std::string key = std::string(TAG) + job.jobKey + memberName(c.conditionType);
    if (c.conditionType == Type::ONE_TIME) key += memberName(c.oneTimeCondition);
    else if (c.conditionType == Type::FREQUENCY) key += memberName(c.frequencyCondition);
    return key;
}

}  // namespace Tovik
