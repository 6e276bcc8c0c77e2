/*
 * A routine walks the level from 1 to the last, and at each step writes it into the manager's data
 * and dispatches the menu event. The manager answers through the listeners that start() puts on
 * the jobs, which lead to work(). That shows the banner, waits on a tween and then calls the job's
 * continuation to report it finished. All steps end in write(), which keeps the log short and
 * redraws it. The listeners must be in place before the first climb.
 */
#include "game/gallery/jobs/JobsDemo.h"

#include "framework/core/TovikConstants.h"
#include "framework/core/TovikExtensions.h"

#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/tween/Tween.h"

#include <memory>

namespace {
using Manager = Tovik::TimeBasedActionManager;
constexpr std::size_t MAX_LINES = 14;  // what fits under the level on a portrait screen
}  // namespace

// Tests the condition type together with its sub-condition, so any pairing other than these two
// reads as "never by itself".
std::string JobsDemo::ruleOf(const Manager::Job& job) {
    using Type = Manager::Condition::Type;
    const Manager::Condition& c = job.condition;
    if (c.conditionType == Type::ONE_TIME && c.oneTimeCondition == Manager::Condition::OneTimeConditions::MIN_LEVEL)
        return "once per installation, from level " + std::to_string(job.minLevel);
    if (c.conditionType == Type::FREQUENCY && c.frequencyCondition == Manager::Condition::FrequencyConditions::LEVEL_BASED)
        return "every " + std::to_string(job.levelInterval) + " levels from level " + std::to_string(job.minLevel);
    return "never by itself";
}

void JobsDemo::start() {
    Manager* manager = _manager.get();
    if (!manager) return;
    for (Manager::Job& job : manager->jobs) {
        // Clearing first leaves this demo as the one listener. The key is copied into the closure
        // because the closure outlives the loop, and the Ref lets a late call find the demo gone.
        job.onJobComplete.removeAllListeners();
        job.onJobComplete.addListener([self = engine::Ref<JobsDemo>(this), key = job.jobKey](auto done) {
            if (JobsDemo* demo = self.get()) demo->work(key, std::move(done));
        });
    }
    if (engine::GameObject* banner = _banner.get()) banner->setActive(false);
    for (const Manager::Job& job : manager->jobs) {
        const std::string key = Manager::GetKey(job);
        write(job.jobKey + ": " + ruleOf(job));
        // Read before the climb begins, so the log shows what an earlier run left behind.
        if (engine::Preferences::hasKey(key))
            write("  stored: " + key + "=" + std::to_string(engine::Preferences::getInt(key)));
    }
    _climbing = startRoutine(climb());
}

void JobsDemo::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::R) || !_manager) return;
    for (const Manager::Job& job : _manager->jobs) engine::Preferences::deleteKey(Manager::GetKey(job));
    // The old climb has to stop before the new one starts, or two routines would advance the same
    // _level and write into one log.
    stopRoutine(_climbing);
    _lines.clear();
    write("R: the jobs' preference keys are gone, as on a new installation");
    _climbing = startRoutine(climb());
}

engine::Routine JobsDemo::climb() {
    for (_level = 1; _level <= _lastLevel; ++_level) {
        Manager* manager = _manager.get();
        if (!manager) co_return;
        // Set before the event goes out, because the jobs' rules depend on the level.
        manager->dataSo.level = _level;
        if (engine::Text* text = _levelText.get()) text->setText("Level " + std::to_string(_level));
        // Cleared just before the dispatch and set again by work(), so the test after it tells
        // whether a job began during this very dispatch.
        _ranThisLevel = false;
        Tovik::Event<Manager::JobScene> e(Tovik::TovikConstants::Events::ON_JOB_SCENE_CHANGE, Manager::JobScene::MENU);
        Tovik::TovikExtensions::dispatchEvent(*this, e);
        if (!_ranThisLevel) write("Level " + std::to_string(_level) + ", menu: nothing due");
        co_await engine::seconds(_stepSeconds);
    }
    // The loop ends one past the last level (6 when the last is 5); this puts level() back on the
    // level shown.
    _level = _lastLevel;
    write("Done. Open the scene again: the one-time job stays done.");
}

void JobsDemo::work(const std::string& jobKey, Tovik::OnJobCompletedEvent::Continuation done) {
    _ranThisLevel = true;
    write("Level " + std::to_string(_level) + ", menu: " + jobKey + " runs");
    if (engine::GameObject* banner = _banner.get()) banner->setActive(true);
    if (engine::Text* text = _bannerText.get()) text->setText("running: " + jobKey);
    struct Work {
        std::string key;
        Tovik::OnJobCompletedEvent::Continuation done;
    };
    // The shared holder lets the tween's callback be copied while all copies refer to the one
    // continuation.
    auto running = std::make_shared<Work>(Work{jobKey, std::move(done)});
    // On game time, as the job's own work would be.
    engine::Tween::delayedCall(*this, _workSeconds, [self = engine::Ref<JobsDemo>(this), running] {
        JobsDemo* demo = self.get();
        if (!demo) return;
        if (engine::GameObject* banner = demo->_banner.get()) banner->setActive(false);
        demo->write("  " + running->key + " done");
        // Called last, since a job started from here would show the banner again, and hiding it
        // afterwards would cover that up.
        running->done();
    }).setUnscaled(false);
}

void JobsDemo::write(std::string line) {
    _lines.push_back(std::move(line));
    // One line comes in per call, so dropping one, the oldest, is enough to keep the limit.
    if (_lines.size() > MAX_LINES) _lines.erase(_lines.begin());
    std::string text;
    for (const std::string& l : _lines) text += (text.empty() ? "" : "\n") + l;
    if (engine::Text* log = _log.get()) log->setText(text);
}
