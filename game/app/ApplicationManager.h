#pragma once
// A lighter start-up for scenes that want it (not a singleton): on its first frame the social-network
// SDK, the analytics SDK and frame rate 60.
#include "engine/core/Component.h"

class ApplicationManager : public engine::Component {
    BL_COMPONENT(ApplicationManager)
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    void initializeSocialSdk();
    void initCallback();
    void onGameVisibilityChanged(bool isGameShown);

protected:
    void start() override;
    bool wantsFrameCallbacks() const override { return false; }
};
