#pragma once
#include <cstdint>

// INACTIVE: no finger on the stick; DEAD_ZONE: a finger on it, too near the centre to count as a push;
// ACTIVE: pushed.
enum class VirtualJoystickState : std::int32_t { INACTIVE = 0, DEAD_ZONE = 1, ACTIVE = 2 };
