#pragma once
// The easing curves tweens run through: progress t in [0, 1] to eased progress (0 at t = 0, 1 at t = 1;
// the back curves leave [0, 1] on the way).
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,    // the tween engine's default as built
    InOutQuad,
    InBack,     // overshoot 1.70158
    OutBack,    // overshoot 1.70158
    InExpo,
    OutExpo,
    OutBounce,
};

namespace easing {

inline constexpr float BACK_OVERSHOOT = 1.70158f;

using Curve = float (*)(float t);

// Eased progress at t; both throw for a value outside the enumeration.
float evaluate(Ease ease, float t);
Curve curve(Ease ease);
std::string_view name(Ease ease);
inline constexpr int COUNT = 9;

}  // namespace easing
}  // namespace engine
