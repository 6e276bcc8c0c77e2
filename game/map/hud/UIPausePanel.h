#pragma once
// The pause over a battle (Escape, a phone's back): Resume, Restart the land, Settings and Quit.
// While it shows the time scale is 0, so the fight, the tweens on game time and the opponent stand
// still, and the player's drag input is off; its own pop-in runs on unscaled time. Resume puts back
// the time scale it found (something else setting one meanwhile is taken as the one to restore).
// Restart plays the land again from its starting places through a fresh count-down, as a new battle:
// no loss is counted and nothing is saved. Quit ends the run as closing the window does.
#include "game/battle/GameState.h"

#include "framework/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>

class GroupController;
class UISettingsPanel;

class UIPausePanel : public engine::Component {
    BL_COMPONENT(UIPausePanel)
public:
    static constexpr float POP_SECONDS = 0.18f;
    static constexpr float POP_FROM = 0.85f;

    // Only during the fight; false when it did not pause.
    bool pause();
    void resume();
    void restartLand();
    bool openSettings();
    void quitGame();
    bool isPaused() const { return _paused; }

    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::RectTransform> _card;
    engine::Ref<engine::Button> _resumeButton;
    engine::Ref<engine::Button> _restartButton;
    engine::Ref<engine::Button> _settingsButton;
    engine::Ref<engine::Button> _quitButton;
    engine::Ref<UISettingsPanel> _settingsPanel;

    bool _paused = false;
    float _resumeTimeScale = 1.0f;
    engine::Ref<GroupController> _heldController;  // the player's input, off while paused

    BOOST_DESCRIBE_CLASS(UIPausePanel, (engine::Component), (), (),
                         (_panel, _card, _resumeButton, _restartButton, _settingsButton, _quitButton, _settingsPanel))
};
