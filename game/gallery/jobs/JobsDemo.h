#pragma once
// The jobs scene: the player climbs a level every few seconds and enters the menu each time; the
// time-based action manager runs the jobs due there, one at a time, each shown in a banner while it
// works, and every step is written to the log on screen. R forgets the jobs and plays it again.
#include "framework/core/TimeBasedActionManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

class JobsDemo : public engine::Component {
    BL_COMPONENT(JobsDemo)
public:
    // ---- inspection ----
    const std::vector<std::string>& lines() const { return _lines; }
    int level() const { return _level; }

    // How a job's rule reads on screen ("once per installation, from level 2").
    static std::string ruleOf(const Tovik::TimeBasedActionManager::Job& job);

protected:
    void start() override;
    void update() override;

private:
    engine::Routine climb();
    void work(const std::string& jobKey, Tovik::OnJobCompletedEvent::Continuation done);
    void write(std::string line);

    engine::Ref<Tovik::TimeBasedActionManager> _manager;
    engine::Ref<engine::Text> _log;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::Text> _bannerText;
    float _stepSeconds = 1.5f;  // game seconds on each level
    float _workSeconds = 0.6f;  // how long each job's work takes
    int _lastLevel = 5;

    std::vector<std::string> _lines;
    int _level = 0;
    bool _ranThisLevel = false;
    engine::RoutineHandle _climbing;

    BOOST_DESCRIBE_CLASS(JobsDemo, (engine::Component), (), (),
                         (_manager, _log, _levelText, _banner, _bannerText, _stepSeconds, _workSeconds, _lastLevel))
};
