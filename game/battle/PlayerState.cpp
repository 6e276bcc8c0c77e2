/*
 * Turns a state into the text that the debug log prints; a number outside the enumeration falls
 * past the switch and gives "Unknown".
 */
#include "game/battle/PlayerState.h"

std::string_view playerStateName(PlayerState state) {
    switch (state) {
        case PlayerState::Idle: return "Idle";
        case PlayerState::Run: return "Run";
        case PlayerState::Victory: return "Victory";
        case PlayerState::HoldingInAir: return "HoldingInAir";
        case PlayerState::Attack: return "Attack";
        case PlayerState::Death: return "Death";
    }
    return "Unknown";
}
