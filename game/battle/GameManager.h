#pragma once
// Owns the game state, announces every change, counts the groups per side of the land being fought
// over and ends the fight when one side's ground is empty: that side wins.
//
//   GameManager::setGameState(GameState::BATTLE_ARENA);   // announced as "ON_GAME_STATE_CHANGED"
//   GameManager::winningTeam                              // written before END_GAME is announced
//
// The static state lives for the whole run (a scene reload keeps it); each new World starts clean, on
// the map with no winner.
#include "game/battle/GameState.h"
#include "game/battle/Teams.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/core/Ref.h"
#include "engine/core/RunValue.h"

#include <optional>
#include <vector>

class ControlGroup;

class GameManager : public Tovik::BaseSingleton<GameManager> {
    BL_COMPONENT(GameManager)
public:
    static GameState gameState();
    // Stores the state, announces it, and clears the winner when the state is PLAYING afterwards.
    static void setGameState(GameState value);

    static inline engine::RunValue<Teams> winningTeam{Teams::NONE};  // NONE at start and again from each PLAYING on
    static inline engine::RunValue<bool> isGameOver{false};           // set when the first land of a continent is lost

    // Recounts both sides, shows the counts and applies the winner rule; frozen at END_GAME.
    void updateScores();
    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);
    void onGroupSideChanged(engine::Object* sender, Tovik::Event<engine::Object*>& eventData);

    // The groups taken at the last BATTLE_ARENA; none before the first one.
    const std::optional<std::vector<engine::Ref<ControlGroup>>>& groups() const { return _groups; }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    bool wantsFrameCallbacks() const override { return true; }

    // Sets the state without announcing it: the start of a run.
    static void setGameStateSilently(GameState value);

private:
    static inline engine::RunValue<GameState> _gameState{GameState::MAP_VIEW};
    std::optional<std::vector<engine::Ref<ControlGroup>>> _groups;
};
