/*
 * The once-a-frame slow path of frameShown(): it stores the frame number with the answer, so later
 * calls skip the module lookup.
 */
#include "engine/render/FrameShown.h"

#include "engine/render/RenderModule.h"

namespace engine::detail {

bool checkShown(World& world, ShownCheck& check, std::uint64_t frame) {
    check.checkedFrame = frame;
    const RenderModule* render = world.module<RenderModule>();
    check.shown = render && render->drawing();
    return check.shown;
}

}  // namespace engine::detail
