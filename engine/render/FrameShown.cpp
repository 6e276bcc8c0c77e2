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

}  // namespace

bool frameShown() {
    if (!World::exists()) return false;
    World& world = World::current();
    ShownCheck& check = world.runState().get<ShownCheck>();
    const std::uint64_t frame = Time::frameCount();
    if (frame != check.checkedFrame) {
        check.checkedFrame = frame;
        const RenderModule* render = world.module<RenderModule>();
        check.shown = render && render->drawing();
    }
    return check.shown;
}

}  // namespace engine
