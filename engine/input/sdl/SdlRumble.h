#pragma once
// Rumble through the first game controller SDL opens. Controllers are looked for at each rumble while
// none is open, so one plugged in later is found; without one nothing happens, and that is logged once.
#include "engine/input/Rumble.h"

#include <memory>

namespace engine {

std::unique_ptr<RumbleOutput> makeSdlRumble();

}  // namespace engine
