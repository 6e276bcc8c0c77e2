/*
 * Keeps the battle's state and decides its winner. setGameState stores a state and dispatches it;
 * the handler registered in onEnable answers BATTLE_ARENA by taking the land's groups and counting
 * them, and later side changes trigger a recount. A side counted as zero leads back into
 * setGameState with END_GAME. State and winner are static, while the group list belongs to the
 * instance.
 */
#include "game/battle/GameManager.h"

#include "game/battle/LandInPlay.h"
#include "game/battle/ControlGroup.h"
// The managers that start the map and show the score (see docs/architecture.md, "Battle and map").
#include "game/map/CameraManager.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/World.h"

namespace {

// Without a land in play the answer is false, so the ordinary winner rule applies.
bool tutorial() {
    const LandInPlay* land = LandInPlay::current();
    return land && land->isTutorial();
}

}  // namespace

GameState GameManager::gameState() { return _gameState; }

void GameManager::setGameState(GameState value) {
    _gameState = value;
    // Listeners may change the state again from inside this dispatch; the winner is cleared only when
    // the state is still PLAYING afterwards, so PLAYING listeners still see the last result.
    if (Tovik::Dispatcher* dispatcher = Tovik::TovikExtensions::detail::liveDispatcher()) {
        // This static method can run without a manager; the sender is then null and the event is
        // dispatched all the same.
        GameManager* manager = instance();
        engine::Object* sender = manager ? &manager->gameObject() : nullptr;
        Tovik::Event<GameState> changed(Tovik::Events::ON_GAME_STATE_CHANGED, _gameState);
        dispatcher->dispatch<GameState>(sender, changed);
    }
    if (_gameState == GameState::PLAYING) winningTeam = Teams::NONE;
}

void GameManager::setGameStateSilently(GameState value) { _gameState = value; }

void GameManager::onEnable() {
    Tovik::TovikExtensions::addListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                        Tovik::EventHandler<GameState>::bind<&GameManager::onGameStateChanged>(*this));
    Tovik::TovikExtensions::addListener(*this, Tovik::Events::ON_GROUP_SIDE_CHANGED,
                                        Tovik::EventHandler<engine::Object*>::bind<&GameManager::onGroupSideChanged>(*this));
}

void GameManager::onDisable() {
    Tovik::TovikExtensions::removeListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                           Tovik::EventHandler<GameState>::bind<&GameManager::onGameStateChanged>(*this));
    Tovik::TovikExtensions::removeListener(*this, Tovik::Events::ON_GROUP_SIDE_CHANGED,
                                           Tovik::EventHandler<engine::Object*>::bind<&GameManager::onGroupSideChanged>(*this));
}

void GameManager::start() {
    isGameOver = false;
    LevelManager* levels = LevelManager::instance();
    if (!levels) return;
    levels->init();
    CameraManager* camera = CameraManager::instance();
    LevelHandler* continent = levels->currentLevelHandler();
    if (camera && continent) camera->setDataAndInit(*continent);
}

void GameManager::updateScores() {
    // A group may still cross the line after the fight has ended; without this stop it could
    // replace the winner and announce END_GAME again.
    if (_gameState == GameState::END_GAME) return;
    // Before the first BATTLE_ARENA there is no land to count.
    if (!_groups) return;

    int playerScore = 0;
    int opponentScore = 0;
    for (const engine::Ref<ControlGroup>& group : *_groups) {
        if (!group) continue;
        if (group->groupType() == GroupType::Player) ++playerScore;
        else if (group->groupType() == GroupType::Opponent) ++opponentScore;
    }

    // The counts are shown before the winner rule runs, so the HUD already has the final zero when
    // END_GAME is announced.
    if (UIGameMenuCanvas* hud = UIGameMenuCanvas::instance()) hud->setStore(playerScore, opponentScore);

    // Counts of 0 and 12 make PLAYER the winner, since that side has thrown everything across.
    // Counts of 12 and 0 make ENEMY the winner, except on the tutorial, where the fight goes on.
    if (playerScore == 0) {
        winningTeam = Teams::PLAYER;
        setGameState(GameState::END_GAME);
    } else if (opponentScore == 0 && !tutorial()) {
        winningTeam = Teams::ENEMY;
        setGameState(GameState::END_GAME);
    }
}

void GameManager::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    if (eventData.data() != GameState::BATTLE_ARENA) return;
    _groups.emplace();
    // The list is copied, so later changes to the land's own list do not reach the count.
    if (const LandInPlay* land = LandInPlay::current()) *_groups = land->groups();
    updateScores();
}

void GameManager::onGroupSideChanged(engine::Object*, Tovik::Event<engine::Object*>&) { updateScores(); }
