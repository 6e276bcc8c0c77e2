#pragma once
// Idle: "idle" on, "run" off, one of three idle variants drawn at every entry.
#include "game/battle/State.h"

class IdleState : public State {
public:
    explicit IdleState(PlayerFSM& playerFSM) : State(playerFSM, ::PlayerState::Idle) {}

    void OnEnter() override;
    void OnExit() override;
    // "idle_type" = 0, 1 or 2, uniformly.
    void chooseRandomAnim();
};
