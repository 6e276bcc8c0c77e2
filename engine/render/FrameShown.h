#pragma once
// Whether anything draws the current frame: false in runs nobody watches (the simulator, a world with no
// render module or one told not to draw). Work that only feeds the picture asks this and rests.
#include "engine/core/RunState.h"
#include "engine/core/World.h"

#include <cstdint>

namespace engine {

namespace detail {

// Asked by many components every frame, so the module's answer is read once a frame and the answer
// already known costs a few loads; a new world starts the count afresh.
struct ShownCheck {
    std::uint64_t checkedFrame = 0;  // 0: not asked in this run yet (frames count from 1)
    bool shown = false;
};
bool checkShown(World& world, ShownCheck& check, std::uint64_t frame);

}  // namespace detail

inline bool frameShown() {
    if (!World::exists()) return false;
    World& world = World::current();
    detail::ShownCheck& check = world.runState().get<detail::ShownCheck>();
    const std::uint64_t frame = world.timeState().frameCount;
    if (frame != check.checkedFrame) [[unlikely]]
        return detail::checkShown(world, check, frame);
    return check.shown;
}

}  // namespace engine
