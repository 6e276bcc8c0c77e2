#include "framework/core/RandomExtensions.h"

namespace Tovik {

float RandomExtensions::randomBetweenXY(const glm::vec2& v) { return engine::Random::range(v.x, v.y); }

int RandomExtensions::randomBetweenXYInt(const glm::vec2& v) {
    // The engine's integer range excludes its upper end, hence the + 1.
    return engine::Random::range(static_cast<int>(v.x), static_cast<int>(v.y) + 1);
}

}  // namespace Tovik
