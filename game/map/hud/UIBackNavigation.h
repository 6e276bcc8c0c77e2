#pragma once
// The back key (Escape, which is also how a phone's back button arrives) for the game scene. One press
// does the first that applies:
//   an open panel closes (the settings, the quit question, the pause, which resumes);
//   during the fight, the pause opens;
//   on the map, the question whether to quit opens.
// Elsewhere (the count-down, a battle's end) it does nothing. The settings panel's own close key is
// left unset in the scene, so one press never closes two things.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

#include <boost/describe/class.hpp>

class UIPausePanel;
class UIQuitQuestion;
class UISettingsPanel;

class UIBackNavigation : public engine::Component {
    BL_COMPONENT(UIBackNavigation)
public:
    enum class Action { None, ClosedSettings, ClosedQuestion, Resumed, Paused, AskedToQuit };

    Action back();

    void update() override;

private:
    engine::KeyCode _backKey = engine::KeyCode::Escape;
    engine::Ref<UIPausePanel> _pausePanel;
    engine::Ref<UIQuitQuestion> _quitQuestion;
    engine::Ref<UISettingsPanel> _settingsPanel;

    BOOST_DESCRIBE_CLASS(UIBackNavigation, (engine::Component), (), (), (_backKey, _pausePanel, _quitQuestion, _settingsPanel))
};
