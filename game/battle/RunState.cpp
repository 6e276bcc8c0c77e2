#include "game/battle/RunState.h"

#include "game/battle/BattleMath.h"
#include "game/battle/CharacterController.h"

void RunState::OnEnter() {
    State::OnEnter();
    setBool("idle", false);
    setBool("run", true);
}

void RunState::OnUpdate() {
    CharacterController* controller = Controller();
    if (!controller || controller->getSpeed() <= 0) return;
    controller->transform().setRotation(battle::lookRotation(controller->getMoveDir()));
}

void RunState::OnExit() { setBool("run", false); }
