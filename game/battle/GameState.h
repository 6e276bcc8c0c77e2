#pragma once
// The one state that drives a battle: map, arrival at a land, the fight, the result.
#include <cstdint>

enum class GameState : std::int32_t {
    MAP_VIEW = 0,      // the continent map; the player chooses to attack the current land
    BATTLE_ARENA = 1,  // the camera has gone to the land; the count-down runs
    PLAYING = 2,       // both sides may throw
    END_GAME = 3,      // one side's ground is empty; the result is shown
};
