#pragma once
// The side a group stands on; also the index into the character material table.
#include <cstdint>

enum class GroupType : std::int32_t {
    Player = 0,    // on the player's ground: the player may throw it
    Opponent = 1,  // on the opponent's ground: the computer may throw it
};
