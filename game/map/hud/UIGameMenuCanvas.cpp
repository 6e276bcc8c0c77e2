/*
 * Runs the battle HUD from game-state events, which onGameStateChanged() turns into header fades,
 * the count-down and the end panels. Control also flows back: the go-to-war button sets
 * BATTLE_ARENA, the handler for that state starts the count-down, and its end sets PLAYING. Scores
 * and flags come in through setStore(), which needs a continent in play. Settings read through
 * required() throw when they are not set, while the replay button and the score bars may be left
 * out.
 */
#include "game/map/hud/UIGameMenuCanvas.h"

#include "game/audio/AudioPlayer.h"
#include "game/haptics/GameHaptics.h"
#include "game/battle/GameManager.h"
#include "game/battle/Teams.h"
#include "game/map/FlagCreator.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/LevelType.h"
#include "game/map/hud/HudRequire.h"

#include "framework/core/EventHandler.h"
#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"
#include "framework/localization/Localization.h"

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using hud_detail::required;

// Adding and removing the listener both build their binding here, so the one removed names the
// same object and method as the one added.
Tovik::EventHandler<GameState> stateHandler(UIGameMenuCanvas& hud) {
    return Tovik::EventHandler<GameState>::bind<&UIGameMenuCanvas::onGameStateChanged>(hud);
}

// The number shown (3, 2, 1, then 0 for "START") as its sound.
AudioFX countDownSound(int counter) {
    // The default takes every other number, so a count-down from above 3 would play the start
    // sound for its first numbers.
    switch (counter) {
        case 3: return AudioFX::Count3;
        case 2: return AudioFX::Count2;
        case 1: return AudioFX::Count1;
        default: return AudioFX::Start;
    }
}

}  // namespace

void UIGameMenuCanvas::awake() {
    // The base class goes first because it may destroy this object. A duplicate must not reach the
    // connections below, or one press would be handled twice.
    BaseSingleton<UIGameMenuCanvas>::awake();
    if (isDestroyed()) return;  // a duplicate
    // The buttons hold the HUD weakly: a button that outlives it does nothing.
    const engine::Ref<UIGameMenuCanvas> self(this);
    // This setting is a whole object, since it is switched on and off; the button is looked up on
    // it.
    if (engine::GameObject* goToWar = _goToWarButton.get())
        if (engine::Button* button = goToWar->getComponent<engine::Button>())
            button->onClick().connect([self] {
                AudioPlayer::PlaySFX(AudioFX::ButtonPress);
                if (UIGameMenuCanvas* hud = self.get()) hud->onClick_GoToNextWar();
            });
    if (engine::Button* replay = _replayButton.get())
        replay->onClick().connect([self] {
            AudioPlayer::PlaySFX(AudioFX::ButtonPress);
            if (UIGameMenuCanvas* hud = self.get()) hud->onClick_Replay();
        });
}

void UIGameMenuCanvas::onEnable() {
    Tovik::TovikExtensions::addListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
}

void UIGameMenuCanvas::onDisable() {
    Tovik::TovikExtensions::removeListener<GameState>(*this, Tovik::Events::ON_GAME_STATE_CHANGED, stateHandler(*this));
}

// Sets the look before the first battle: no count-down label, and a header at alpha 0, where its
// fade-in starts.
void UIGameMenuCanvas::start() {
    required(_countDownToStartText, "UIGameMenuCanvas::Start", "_countDownToStartText").gameObject().setActive(false);
    required(_scoreHeader, "UIGameMenuCanvas::Start", "_scoreHeader").setAlpha(0.0f);
}

// A tutorial only hides the header object. The flags and texts are still written, so their
// settings and a continent in play are needed there too.
void UIGameMenuCanvas::setStore(int playerScore, int opponentScore) {
    constexpr const char* where = "UIGameMenuCanvas::setStore";
    required(_scoreHeaderObject, where, "_scoreHeaderObject").setActive(LevelManager::levelType != LevelType::TUTORIAL);

    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    if (!continent)
        throw std::logic_error("[UIGameMenuCanvas::setStore] No continent is in play; LevelManager.init must run before "
                               "the scores are shown.");
    // The land's own two countries: after a loss its halves may both be the opponent's.
    const LevelItem* land = continent->currentLevelItem();
    // Without a land in play the continent's own pair of countries is used.
    required(_playerFlag, where, "_playerFlag").setSprite(FlagCreator::getFlagSprite(land ? land->playerCountry() : continent->myCountryType()));
    required(_opponentFlag, where, "_opponentFlag")
        .setSprite(FlagCreator::getFlagSprite(land ? land->opponentCountry() : continent->enemyCountryType()));

    required(_playerScoreText, where, "_playerScoreText").setText(std::to_string(playerScore));
    required(_opponentScoreText, where, "_opponentScoreText").setText(std::to_string(opponentScore));
    // Each bar shows its side's share of both scores: 30 against 10 fills them to 0.75 and 0.25.
    if (engine::Image* bar = _playerScoreBar.get()) bar->setFillAmount(scoreBarFill(playerScore, playerScore, opponentScore));
    if (engine::Image* bar = _opponentScoreBar.get()) bar->setFillAmount(scoreBarFill(opponentScore, playerScore, opponentScore));
}

// Expects score to be one of the two others, which keeps the share at 1 or below; the cap covers
// other input. A negative score adds nothing to the total, so 30 against -10 gives 30 / 30 = 1.
float UIGameMenuCanvas::scoreBarFill(int score, int playerScore, int opponentScore) {
    const int total = std::max(0, playerScore) + std::max(0, opponentScore);
    // Covers the start of a battle as well: at 0 against 0 both bars are empty and nothing is
    // divided by zero.
    if (total == 0 || score <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(score) / static_cast<float>(total));
}

void UIGameMenuCanvas::onMapViewUIAvtive() {
    // Nothing cancels it; the HUD owns it, so a scene reload drops it.
    engine::Tween::delayedCall(*this, GO_TO_WAR_DELAY, [button = _goToWarButton] {
        if (engine::GameObject* go = button.get()) go->setActive(true);
    });
}

void UIGameMenuCanvas::onGameOver() {
    required(_gameOverPanel, "UIGameMenuCanvas::onGameOver", "_gameOverPanel").setActive(true);
}

// Makes a new ring under the HUD for each call and starts it for 1 s. The ring destroys itself
// once its 0.5 s fade after the callback is done, so the returned pointer is borrowed and must not
// be kept beyond that.
UICooldown* UIGameMenuCanvas::getColldownCircle(std::function<void()> onFinish) {
    const UICooldown& prefab = required(_uiCooldownPrefab, "UIGameMenuCanvas::getColldownCircle", "_uiCooldownPrefab");
    UICooldown& ring = engine::instantiate(prefab, &transform());
    ring.init(std::move(onFinish), 1.0f);
    return &ring;
}

// Sets only the state; hiding the button and starting the count-down follow when the state event
// reaches onGameStateChanged().
void UIGameMenuCanvas::onClick_GoToNextWar() { GameManager::setGameState(GameState::BATTLE_ARENA); }

void UIGameMenuCanvas::onClick_Replay() { engine::World::current().loadScene(0); }

// Fades the header in for true and out for false. Each fade starts from its fixed end, 0 or 1,
// whatever the alpha is at that moment.
void UIGameMenuCanvas::scoreHeaderStatus(bool status) {
    engine::CanvasGroup& header = required(_scoreHeader, "UIGameMenuCanvas::scoreHeaderStatus", "_scoreHeader");
    // The earlier fade has to stop first, or two tweens would write the same alpha.
    _scoreHeaderTweneer.kill(false);  // where it stands
    const float from = status ? 0.0f : 1.0f;
    const float to = status ? 1.0f : 0.0f;
    // The group owns the fade, so the step never outlives it.
    _scoreHeaderTweneer =
        engine::Tween::to(header, from, to, SCORE_HEADER_FADE, [group = &header](float value) { group->setAlpha(value); });
}

// A coroutine that shows a number, waits a step and lowers it. From 3 it shows 3, 2, 1 and START
// for one step each; the fourth wait brings the counter to -1, which hides the label and starts
// the fight.
engine::Routine UIGameMenuCanvas::Co_countdownToStart() {
    engine::Text& text = required(_countDownToStartText, "UIGameMenuCanvas::Co_countdownToStart", "_countDownToStartText");
    // Kept as a weak handle because the label can be destroyed while the routine waits, which
    // would leave the plain reference dangling.
    const engine::Ref<engine::Text> label(text);
    text.gameObject().setActive(true);
    int counter = COUNT_DOWN_FROM;
    text.setText(std::to_string(counter));
    // The first number is shown and sounded here, since the loop begins with a wait.
    AudioPlayer::PlaySFX(countDownSound(counter));
    while (true) {
        co_await engine::seconds(COUNT_DOWN_STEP);
        --counter;
        engine::Text* shown = label.get();
        // Tested before any text is written, so -1 is never shown.
        if (counter < 0) {
            if (shown) shown->gameObject().setActive(false);
            // A land that ended while counting (a side without groups) has been settled already.
            if (GameManager::gameState() == GameState::BATTLE_ARENA) GameManager::setGameState(GameState::PLAYING);
            co_return;
        }
        // If the label is gone the count goes on without it, so the fight still starts.
        if (shown) shown->setText(counter == 0 ? Tovik::Localization::localized("START") : std::to_string(counter));
        AudioPlayer::PlaySFX(countDownSound(counter));
    }
}

void UIGameMenuCanvas::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    switch (eventData.data()) {
        case GameState::MAP_VIEW:
            scoreHeaderStatus(false);
            break;
        case GameState::BATTLE_ARENA:
            // Hidden for the battle, so a second press cannot start another count-down beside this
            // one.
            required(_goToWarButton, "UIGameMenuCanvas::onGameStateChanged", "_goToWarButton").setActive(false);
            _countDown = startRoutine(Co_countdownToStart());
            scoreHeaderStatus(true);
            break;
        // The count-down hides its label before it sets this state, so nothing is left to do here.
        case GameState::PLAYING:
            break;
        case GameState::END_GAME:
            // winningTeam has to be set before END_GAME is announced, as it is read right here. A
            // value other than these two teams shows no panel and plays nothing.
            if (GameManager::winningTeam == Teams::PLAYER) {
                // Switching the object on runs onEnable() of its components, which is where
                // EndGamePanel starts its slide and UIBattleResult writes the outcome.
                required(_victoryPanel, "UIGameMenuCanvas::onGameStateChanged", "_victoryPanel").gameObject().setActive(true);
                AudioPlayer::PlaySFX(AudioFX::Victory);
                GameHaptics::Play(HapticFX::Victory);
            } else if (GameManager::winningTeam == Teams::ENEMY) {
                required(_defeatedPanel, "UIGameMenuCanvas::onGameStateChanged", "_defeatedPanel").gameObject().setActive(true);
                AudioPlayer::PlaySFX(AudioFX::Defeat);
                GameHaptics::Play(HapticFX::Defeat);
            }
            break;
    }
}
