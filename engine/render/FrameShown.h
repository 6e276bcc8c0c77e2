#pragma once
// Whether anything draws the current frame: false in runs nobody watches (the simulator, a world with no
// render module or one told not to draw). Work that only feeds the picture asks this and rests.
namespace engine {

bool frameShown();

}  // namespace engine
