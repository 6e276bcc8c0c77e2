#pragma once
#include <cstdint>

// ACTIVE: shown and waiting for the player; CLOSING: fading out; CLOSED: hidden.
enum class JoystickTutorialState : std::int32_t { ACTIVE = 0, CLOSING = 1, CLOSED = 2 };
