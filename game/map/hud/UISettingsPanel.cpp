/*
 * Keeps the save record's flags, the switches on the panel and the users of each setting in step.
 * A toggle press goes to setSound() or setHaptics(), which redraws the switch and then writes and
 * saves the record only if the value differs. No setting is cached here: start(), open() and the
 * getters read the record each time. The game state decides whether the gear shows and closes the
 * panel when the map is left.
 */
#include "game/map/hud/UISettingsPanel.h"

#include "game/audio/AudioPlayer.h"
#include "game/battle/GameManager.h"
#include "game/data/DataSO.h"
#include "game/haptics/GameHaptics.h"
#include "game/map/hud/HudRequire.h"

#include "framework/core/EventHandler.h"
#include "framework/core/Events.h"
#include "framework/core/TovikConstants.h"
#include "framework/core/TovikExtensions.h"
#include "framework/localization/Localization.h"
#include "framework/persistence/BaseDatabase.h"

#include "engine/input/Input.h"
#include "engine/ui/LayoutRebuilder.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using hud_detail::required;

// Adding and removing both build their handler here, so the removal names the same method and
// object as the registration did.
Tovik::EventHandler<GameState> stateHandler(UISettingsPanel& panel) {
    return Tovik::EventHandler<GameState>::bind<&UISettingsPanel::onGameStateChanged>(panel);
}

}  // namespace

void UISettingsPanel::awake() {
    // The controls hold the panel weakly: a control that outlives it does nothing.
    const engine::Ref<UISettingsPanel> self(this);
    if (engine::Button* gear = _openButton.get())
        gear->onClick().connect([self] {
            AudioPlayer::PlaySFX(AudioFX::ButtonPress);
            if (UISettingsPanel* p = self.get()) {
                if (p->isOpen()) p->close();
                else p->open();
            }
        });
    for (const engine::Ref<engine::Button>& closer : {_closeButton, _outsideButton})
        if (engine::Button* button = closer.get())
            button->onClick().connect([self] {
                AudioPlayer::PlaySFX(AudioFX::ButtonPress);
                if (UISettingsPanel* p = self.get()) p->close();
            });
    if (engine::Toggle* toggle = _soundToggle.get())
        toggle->onValueChanged().connect([self](bool on) {
            if (UISettingsPanel* p = self.get()) p->setSound(on);
        });
    if (engine::Toggle* toggle = _hapticToggle.get())
        toggle->onValueChanged().connect([self](bool on) {
            if (UISettingsPanel* p = self.get()) p->setHaptics(on);
        });
}

void UISettingsPanel::onEnable() {
    Tovik::TovikExtensions::addListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
}

void UISettingsPanel::onDisable() {
    Tovik::TovikExtensions::removeListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
}

void UISettingsPanel::start() {
    constexpr const char* where = "UISettingsPanel::start";
    required(_panel, where, "_panel").setActive(false);
    // onGameStateChanged() hears only changes, so the state already in force has to be read once
    // here.
    showGear(GameManager::gameState() == GameState::MAP_VIEW);
    // The store loaded the save when the scene woke; what it holds is the player's last choice.
    const bool on = record(where).sound;
    showSound(on);
    const bool felt = !record(where).disableHaptic;
    showHaptics(felt);
    GameHaptics::setEnabled(felt);
    // Dispatched directly because setSound() returns before its dispatch when the value equals the
    // record, as it does here.
    Tovik::Event<bool> saved(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, on);
    Tovik::TovikExtensions::dispatchEvent(*this, saved);
}

void UISettingsPanel::update() {
    // The key counts only while the panel is open, so it never opens it.
    if (isOpen() && engine::Input::getKeyDown(_closeKey)) close();
}

bool UISettingsPanel::open(bool overPause) {
    // With overPause the game state isn't looked at; the caller has to know that a pause is on, as
    // UIPausePanel::openSettings() does through its _paused flag.
    if (GameManager::gameState() != GameState::MAP_VIEW && !overPause) return false;
    engine::GameObject& panel = required(_panel, "UISettingsPanel::open", "_panel");
    showSound(record("UISettingsPanel::open").sound);  // the developer panel may have reset it
    showHaptics(!record("UISettingsPanel::open").disableHaptic);
    panel.setActive(true);
    // The frame's layout pass has run already: lay the rows out now, so the first frame drawn shows them placed.
    if (engine::RectTransform* rect = engine::rectTransformOf(panel)) engine::LayoutRebuilder::forceRebuildLayoutImmediate(*rect);
    return true;
}

void UISettingsPanel::close() { required(_panel, "UISettingsPanel::close", "_panel").setActive(false); }

bool UISettingsPanel::isOpen() const {
    const engine::GameObject* panel = _panel.get();
    return panel && panel->activeSelf();
}

void UISettingsPanel::setSound(bool on) {
    DataSO& data = record("UISettingsPanel::setSound");
    // Redrawn before the early return, so the switch, knob and word agree even when the record
    // already holds this value.
    showSound(on);
    if (data.sound == on) return;  // the switch was set to what the record holds
    data.sound = on;
    // The record is changed and saved before the event goes out, so a listener that calls
    // soundOn() gets the new value.
    hud_detail::store("UISettingsPanel::setSound").saveGame();
    Tovik::Event<bool> changed(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, on);
    Tovik::TovikExtensions::dispatchEvent(*this, changed);
}

bool UISettingsPanel::soundOn() const { return record("UISettingsPanel::soundOn").sound; }

void UISettingsPanel::setHaptics(bool on) {
    DataSO& data = record("UISettingsPanel::setHaptics");
    showHaptics(on);
    // Set even when the record is unchanged, so the haptic switch follows the call in every case.
    // Only the write and the save below are skipped.
    GameHaptics::setEnabled(on);
    // The flag is stored inverted: on = true with disableHaptic = false is already the wanted
    // state, so nothing is saved.
    if (data.disableHaptic == !on) return;
    data.disableHaptic = !on;
    hud_detail::store("UISettingsPanel::setHaptics").saveGame();
}

bool UISettingsPanel::hapticsOn() const { return !record("UISettingsPanel::hapticsOn").disableHaptic; }

void UISettingsPanel::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    const bool onMap = eventData.data() == GameState::MAP_VIEW;
    // A panel opened over a paused battle stays up while the state remains PLAYING; the next
    // change to anything but MAP_VIEW closes it.
    if (!onMap && isOpen()) close();
    showGear(onMap);
}

DataSO& UISettingsPanel::record(const char* where) const {
    // The cast gives null both for an empty slot and for a record of another type, so one check
    // covers the two. The where argument puts the calling method's name into the error.
    DataSO* data = dynamic_cast<DataSO*>(hud_detail::store(where).getDatabaseSO().get());
    if (!data)
        throw std::logic_error(std::string("[") + where + "] The save-data store holds no DataSO progress record at index 0.");
    return *data;
}

void UISettingsPanel::showSound(bool on) {
    constexpr const char* where = "UISettingsPanel::showSound";
    showSwitch(required(_soundToggle, where, "_soundToggle"), required(_soundKnob, where, "_soundKnob"),
               required(_soundStateText, where, "_soundStateText"), on);
}

void UISettingsPanel::showHaptics(bool on) {
    constexpr const char* where = "UISettingsPanel::showHaptics";
    showSwitch(required(_hapticToggle, where, "_hapticToggle"), required(_hapticKnob, where, "_hapticKnob"),
               required(_hapticStateText, where, "_hapticStateText"), on);
}

void UISettingsPanel::showSwitch(engine::Toggle& toggle, engine::RectTransform& knob, engine::Text& word, bool on) {
    // Setting the toggle with notification would run the handler from awake(), which calls the
    // setter, which comes back here.
    toggle.setIsOnWithoutNotify(on);
    // The knob sits at the switch's right end when on, its left end when off, the word on the other side.
    const float side = on ? 1.0f : 0.0f;
    // The offset's sign depends on the side the knob is on now, so only its size is kept: -4 at
    // the right end gives an inset of 4, which becomes +4 at the left end. Repeated calls with the
    // same value therefore leave the knob in place.
    const float inset = std::abs(knob.anchoredPosition().x);
    knob.setAnchorMin({side, knob.anchorMin().y});
    knob.setAnchorMax({side, knob.anchorMax().y});
    // The pivot moves along with the anchors, so the inset is measured from the knob's outer edge
    // to the switch's edge on either side.
    knob.setPivot({side, knob.pivot().y});
    knob.setAnchoredPosition({on ? -inset : inset, knob.anchoredPosition().y});
    word.setText(Tovik::Localization::localized(on ? ON_TEXT : OFF_TEXT));
    word.setAlignment(on ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
}

// The gear is optional: without one the panel can still be opened through open().
void UISettingsPanel::showGear(bool shown) {
    if (engine::Button* gear = _openButton.get()) gear->gameObject().setActive(shown);
}
