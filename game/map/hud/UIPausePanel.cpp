#include "game/map/hud/UIPausePanel.h"

#include "game/audio/AudioPlayer.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/HudRequire.h"
#include "game/map/hud/UISettingsPanel.h"

#include "framework/core/EventHandler.h"
#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace {

Tovik::EventHandler<GameState> stateHandler(UIPausePanel& panel) {
    return Tovik::EventHandler<GameState>::bind<&UIPausePanel::onGameStateChanged>(panel);
}

}  // namespace

void UIPausePanel::awake() {
    // The buttons hold the panel weakly: a button that outlives it does nothing.
    const engine::Ref<UIPausePanel> self(this);
    auto bind = [&self](const engine::Ref<engine::Button>& ref, void (*work)(UIPausePanel&)) {
        if (engine::Button* button = ref.get())
            button->onClick().connect([self, work] {
                AudioPlayer::PlaySFX(AudioFX::ButtonPress);
                if (UIPausePanel* p = self.get()) work(*p);
            });
    };
    bind(_resumeButton, [](UIPausePanel& p) { p.resume(); });
    bind(_restartButton, [](UIPausePanel& p) { p.restartLand(); });
    bind(_settingsButton, [](UIPausePanel& p) { p.openSettings(); });
    bind(_quitButton, [](UIPausePanel& p) { p.quitGame(); });
}

void UIPausePanel::onEnable() {
    Tovik::TovikExtensions::addListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
}

void UIPausePanel::onDisable() {
    Tovik::TovikExtensions::removeListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
    // A scene change under a pause must not leave the next scene without time.
    resume();
}

bool UIPausePanel::pause() {
    if (_paused || GameManager::gameState() != GameState::PLAYING) return false;
    engine::GameObject& panel = hud_detail::required(_panel, "UIPausePanel::pause", "_panel");
    _paused = true;
    _resumeTimeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
    // A drag under way is dropped, and none starts under the panel.
    if (GroupController* controller = engine::findObjectOfType<GroupController>(); controller && controller->enabled()) {
        controller->setEnabled(false);
        _heldController = controller;
    }
    panel.setActive(true);
    if (engine::RectTransform* card = _card.get()) {
        engine::Tween::killAll(card->gameObject().transform());
        card->setLocalScale(glm::vec3(POP_FROM));
        engine::Tween::scale(*card, glm::vec3(1.0f), POP_SECONDS).setEase(engine::Ease::OutBack).setUnscaled();
    }
    return true;
}

void UIPausePanel::resume() {
    if (!_paused) return;
    _paused = false;
    if (UISettingsPanel* settings = _settingsPanel.get(); settings && settings->isOpen()) settings->close();
    if (engine::RectTransform* card = _card.get()) {
        engine::Tween::killAll(card->gameObject().transform());
        card->setLocalScale(glm::vec3(1.0f));
    }
    if (engine::GameObject* panel = _panel.get()) panel->setActive(false);
    if (GroupController* controller = _heldController.get()) controller->setEnabled(true);
    _heldController = nullptr;
    engine::Time::setTimeScale(_resumeTimeScale);
}

void UIPausePanel::restartLand() {
    if (!_paused) return;
    resume();
    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    LevelItem* land = continent ? continent->currentLevelItem() : nullptr;
    if (!land || GameManager::gameState() != GameState::PLAYING) return;
    // The count stands still while the groups go back, so no half-way placing ends the fight; the new
    // battle's arrival counts them again.
    GameManager::setGameStateSilently(GameState::END_GAME);
    land->loadGroupPosition();
    for (const engine::Ref<ControlGroup>& group : land->groups())
        if (ControlGroup* g = group.get())
            if (auto* body = g->getComponent<engine::Rigidbody>()) {
                body->setVelocity(glm::vec3(0.0f));
                body->setAngularVelocity(glm::vec3(0.0f));
            }
    GameManager::setGameState(GameState::BATTLE_ARENA);
}

bool UIPausePanel::openSettings() {
    UISettingsPanel* settings = _settingsPanel.get();
    return _paused && settings && settings->open(true);
}

void UIPausePanel::quitGame() { engine::World::current().requestQuit(); }

void UIPausePanel::update() {
    if (!_paused) return;
    // Whatever set a time scale meanwhile gets it back on resume; until then the battle stands still.
    if (const float scale = engine::Time::timeScale(); scale != 0.0f) {
        _resumeTimeScale = scale;
        engine::Time::setTimeScale(0.0f);
    }
}

void UIPausePanel::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    // The fight ended under the panel some other way (the developer panel): nothing is left to hold.
    if (eventData.data() != GameState::PLAYING) resume();
}
