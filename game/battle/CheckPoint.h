#pragma once
// A marker on the dividing line: the player's ground lies behind it (against its forward), the
// opponent's in front.
#include "engine/core/Component.h"

class CheckPoint : public engine::Component {
    BL_COMPONENT(CheckPoint)
public:
    bool wantsFrameCallbacks() const override { return false; }
};
