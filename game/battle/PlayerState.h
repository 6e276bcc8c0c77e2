#pragma once
// The character animation states; only Idle and Run are registered.
#include <cstdint>
#include <string_view>

enum class PlayerState : std::int32_t { Idle = 0, Run = 1, Victory = 2, HoldingInAir = 3, Attack = 4, Death = 5 };

// The member's name as text ("Idle").
std::string_view playerStateName(PlayerState state);
