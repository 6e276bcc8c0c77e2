#pragma once
// A game controller's rumble motors: where the desktop has no vibrator, a controller can be felt instead.
// Strengths are 0..1 for the low- and high-frequency motors; a new rumble replaces the one playing, and
// a rumble of 0 ms stops it. An output with nothing to rumble does nothing.
#include <cstdint>

namespace engine {

class RumbleOutput {
public:
    virtual ~RumbleOutput() = default;
    virtual void rumble(float lowStrength, float highStrength, std::uint32_t milliseconds) = 0;
};

}  // namespace engine
