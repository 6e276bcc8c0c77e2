#pragma once
// The ring shown while a group cools down: its material's "_NoseThreshold" runs from 1 to 0 over 1 s,
// then the completion callback runs once.
#include "engine/core/Component.h"

#include <functional>

class Cooldown : public engine::Component {
    BL_COMPONENT(Cooldown)
public:
    // Starts one run.
    void init();
    // Replaces the completion callback.
    void addListener(std::function<void()> onCompleted) { _onCompleted = std::move(onCompleted); }

    bool wantsFrameCallbacks() const override { return false; }

private:
    std::function<void()> _onCompleted;
};
