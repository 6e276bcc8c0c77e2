#pragma once
// A panel that buttons show and hide.
#include "engine/core/Component.h"

class GamePanelBase : public engine::Component {
    BL_COMPONENT(GamePanelBase)
public:
    void show();  // own object active
    void hide();  // own object inactive

    bool wantsFrameCallbacks() const override { return false; }
};
