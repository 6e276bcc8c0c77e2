/*
 * Polls the back key each frame and runs through a fixed list of cases, stopping at the first one
 * that acts and returning which it was. Open panels are tested before the game state, so a press
 * closes what is on top first. A panel that is not set has its cases skipped.
 */
#include "game/map/hud/UIBackNavigation.h"

#include "game/battle/GameManager.h"
#include "game/map/hud/UIPausePanel.h"
#include "game/map/hud/UIQuitQuestion.h"
#include "game/map/hud/UISettingsPanel.h"

#include "engine/input/Input.h"

void UIBackNavigation::update() {
    if (engine::Input::getKeyDown(_backKey)) back();
}

UIBackNavigation::Action UIBackNavigation::back() {
    UISettingsPanel* settings = _settingsPanel.get();
    UIQuitQuestion* question = _quitQuestion.get();
    UIPausePanel* pause = _pausePanel.get();
    if (settings && settings->isOpen()) {
        settings->close();
        return Action::ClosedSettings;
    }
    if (question && question->isOpen()) {
        // The back key counts as a "no" to the question.
        question->answer(false);
        return Action::ClosedQuestion;
    }
    if (pause && pause->isPaused()) {
        pause->resume();
        return Action::Resumed;
    }
    const GameState state = GameManager::gameState();
    // pause() can refuse; the press then falls through and ends as None, since the state is not
    // MAP_VIEW.
    if (state == GameState::PLAYING && pause && pause->pause()) return Action::Paused;
    if (state == GameState::MAP_VIEW && question) {
        question->ask();
        return Action::AskedToQuit;
    }
    return Action::None;
}
