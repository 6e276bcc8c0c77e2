#pragma once
// The player's settings on the map view: a gear button opens a panel of rows (sound, haptics), closed
// again by its close button, a press outside it, the gear or the close key (Escape). The gear shows only
// on the map view; a battle closes the panel and hides it.
//
// The sound row is the progress record's `sound` flag: a change is saved at once through the store and
// dispatched as SETTINGS_SOUND_STATE_CHANED (bool). On its first frame the panel dispatches the saved
// value once, so whatever plays the sound starts with the player's choice; listeners register in their
// onEnable, which runs before any start.
//
// The haptics row is the record's `disableHaptic` flag, shown the other way round (on = felt): a change
// is saved at once and set on the haptic manager's switch, and the first frame sets the saved value.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "framework/core/Event.h"

#include "game/battle/GameState.h"

#include <boost/describe/class.hpp>

class DataSO;

class UISettingsPanel : public engine::Component {
    BL_COMPONENT(UISettingsPanel)
public:
    static constexpr const char* ON_TEXT = "ON";
    static constexpr const char* OFF_TEXT = "OFF";

    // Shows the panel on the map view, or over a paused battle when `overPause`; elsewhere it stays
    // shut. Returns whether it is open.
    bool open(bool overPause = false);
    void close();
    bool isOpen() const;

    // The sound setting: written into the record, saved, dispatched, and shown on the switch.
    void setSound(bool on);
    bool soundOn() const;
    // The haptics setting: written into the record (as disableHaptic), saved, set on the haptic manager.
    void setHaptics(bool on);
    bool hapticsOn() const;

    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    DataSO& record(const char* where) const;
    // The switch as the record has it: its fill (the toggle's graphic), the knob's side and the word.
    void showSound(bool on);
    void showHaptics(bool on);
    static void showSwitch(engine::Toggle& toggle, engine::RectTransform& knob, engine::Text& word, bool on);
    void showGear(bool shown);

    // Settings (content). Content cannot bind controls to methods, so the panel binds its own.
    engine::Ref<engine::Button> _openButton;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _outsideButton;  // under the panel, over the rest of the screen
    engine::Ref<engine::Toggle> _soundToggle;
    engine::Ref<engine::Text> _soundStateText;
    engine::Ref<engine::RectTransform> _soundKnob;
    engine::Ref<engine::Toggle> _hapticToggle;
    engine::Ref<engine::Text> _hapticStateText;
    engine::Ref<engine::RectTransform> _hapticKnob;
    engine::KeyCode _closeKey = engine::KeyCode::Escape;

    BOOST_DESCRIBE_CLASS(UISettingsPanel, (engine::Component), (), (),
                         (_openButton, _panel, _closeButton, _outsideButton, _soundToggle, _soundStateText, _soundKnob,
                          _hapticToggle, _hapticStateText, _hapticKnob, _closeKey))
};
