#include "engine/render/FrameShown.h"

#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

#include <cstdint>

namespace engine {

namespace {

// Asked by many components every frame, so the module search (which does not remember a miss) runs once
// a frame; a new world starts the count afresh.
struct ShownCheck {
    std::uint64_t checkedFrame = 0;  // 0: not asked in this run yet (frames count from 1)
    bool shown = false;
};

// The module search, once a frame; kept out of line so the answer already known costs a few loads.
[[gnu::noinline]] bool checkShown(World& world, ShownCheck& check, std::uint64_t frame) {
    check.checkedFrame = frame;
    const RenderModule* render = world.module<RenderModule>();
    check.shown = render && render->drawing();
    return check.shown;
}

}  // namespace

bool frameShown() {
    if (!World::exists()) return false;
    World& world = World::current();
    ShownCheck& check = world.runState().get<ShownCheck>();
    const std::uint64_t frame = world.timeState().frameCount;
    if (frame != check.checkedFrame) [[unlikely]]
        return checkShown(world, check, frame);
    return check.shown;
}

}  // namespace engine
