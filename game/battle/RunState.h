#pragma once
// Run: "run" on, "idle" off; the character faces the group's direction of motion.
#include "game/battle/State.h"

class RunState : public State {
public:
    explicit RunState(PlayerFSM& playerFSM) : State(playerFSM, ::PlayerState::Run) {}

    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;
};
