#pragma once
// The game scene's HUD. It follows the game state and is driven by the scorer and the progression:
//   MAP_VIEW      score header fades out; the go-to-war button returns 2 s after onMapViewUIAvtive
//   BATTLE_ARENA  button hidden, score header fades in, count-down 3, 2, 1, "START" (1 s each), then PLAYING
//   PLAYING       score header with live counts and both flags (setStore)
//   END_GAME      the victory or defeat band (EndGamePanel)
// The game-over panel stays up until the replay button reloads the game.
#include "game/battle/GameState.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/UICooldown.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <functional>

class UIGameMenuCanvas : public Tovik::BaseSingleton<UIGameMenuCanvas> {
    BL_COMPONENT(UIGameMenuCanvas)
public:
    static constexpr float GO_TO_WAR_DELAY = 2.0f;      // after onMapViewUIAvtive, unscaled
    static constexpr float SCORE_HEADER_FADE = 1.0f;
    static constexpr int COUNT_DOWN_FROM = 3;
    static constexpr float COUNT_DOWN_STEP = 1.0f;      // scaled game time

    // Called by the scorer at every recount. Each side's bar shows its share of the land's groups: the
    // player's empties as the player's ground does, which is how the player wins.
    void setStore(int playerScore, int opponentScore);
    // The share of a bar for `score` of all `playerScore + opponentScore` groups; 0 when there are none.
    static float scoreBarFill(int score, int playerScore, int opponentScore);
    // Called by the progression when the land cursor moves or a continent comes into play.
    void onMapViewUIAvtive();
    // Called by the progression when the first land of a continent is lost.
    void onGameOver();
    // A cooldown ring under the canvas, already running for 1 s.
    UICooldown* getColldownCircle(std::function<void()> onFinish);
    // Button handlers.
    void onClick_GoToNextWar();
    void onClick_Replay();

    void scoreHeaderStatus(bool status);
    engine::Routine Co_countdownToStart();
    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);

    // ---- inspection ----
    const engine::TweenHandle& scoreHeaderTweener() const { return _scoreHeaderTweneer; }
    bool countingDown() const { return _countDown.running(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    // Settings (content).
    engine::Ref<engine::Text> _playerScoreText;
    engine::Ref<engine::Text> _opponentScoreText;
    engine::Ref<engine::Image> _playerFlag;
    engine::Ref<engine::Image> _opponentFlag;
    engine::Ref<engine::GameObject> _scoreHeaderObject;
    engine::Ref<engine::Text> _countDownToStartText;
    engine::Ref<UICooldown> _uiCooldownPrefab;
    engine::Ref<engine::GameObject> _goToWarButton;
    engine::Ref<engine::CanvasGroup> _scoreHeader;
    engine::Ref<engine::GameObject> _gameOverPanel;
    engine::Ref<EndGamePanel> _defeatedPanel;
    engine::Ref<EndGamePanel> _victoryPanel;
    // Content cannot bind a button to a method, so the HUD binds its own: the Button on _goToWarButton
    // and this one, the game-over panel's replay button.
    engine::Ref<engine::Button> _replayButton;
    // The score bars (filled images), optional.
    engine::Ref<engine::Image> _playerScoreBar;
    engine::Ref<engine::Image> _opponentScoreBar;

    // Run time.
    engine::TweenHandle _scoreHeaderTweneer;
    engine::RoutineHandle _countDown;

    BOOST_DESCRIBE_CLASS(UIGameMenuCanvas, (), (), (),
                         (_playerScoreText, _opponentScoreText, _playerFlag, _opponentFlag, _scoreHeaderObject,
                          _countDownToStartText, _uiCooldownPrefab, _goToWarButton, _scoreHeader, _gameOverPanel,
                          _defeatedPanel, _victoryPanel, _replayButton, _playerScoreBar, _opponentScoreBar))
};
