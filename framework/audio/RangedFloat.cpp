/*
 * Draws one value from the range; equal ends, such as (1, 1), fix it.
 */
#include "framework/audio/RangedFloat.h"

#include "engine/core/Random.h"

namespace Tovik {

float RangedFloat::random() const { return engine::Random::range(minValue, maxValue); }

}  // namespace Tovik
