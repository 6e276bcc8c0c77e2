#pragma once
// Who won the last fight.
#include <cstdint>

enum class Teams : std::int32_t { NONE = 0, PLAYER = 1, ENEMY = 2 };
