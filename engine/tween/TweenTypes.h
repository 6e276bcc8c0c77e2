#pragma once
// The small types the tween engine, its handles and its facade share.
#include "engine/tween/InplaceFunction.h"

#include <cstdint>

namespace engine {

// Callbacks live inside the pooled tween record: captures up to this many bytes, never a heap allocation.
inline constexpr std::size_t TWEEN_CAPTURE_BYTES = 64;

using TweenStepCallback = InplaceFunction<void(float), TWEEN_CAPTURE_BYTES>;  // gets the tween's value
using TweenCallback = InplaceFunction<void(), TWEEN_CAPTURE_BYTES>;

// Names one started tween or delayed call. The serial is unique for the whole run, so an id never
// names a later tween that reuses the same record.
struct TweenId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;  // 0: no tween

    bool operator==(const TweenId&) const = default;
};

}  // namespace engine
