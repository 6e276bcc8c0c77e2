/*
 * Blends two colours channel by channel, alpha included: a channel going from 0 to 1 is 0.25 at t
 * = 0.25.
 */
#include "engine/math/Color.h"

#include <algorithm>

namespace engine {

Color Color::lerp(const Color& x, const Color& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace engine
