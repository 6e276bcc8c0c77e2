#include "game/battle/RunState.h"

#include "game/battle/BattleMath.h"
#include "game/battle/CharacterController.h"

#include "engine/core/Time.h"

void RunState::OnEnter() {
    State::OnEnter();
    setBool("idle", false);
    setBool("run", true);
}

void RunState::OnUpdate() {
    CharacterController* controller = Controller();
    if (!controller) return;
    controller->hop(engine::Time::deltaTime());
    if (controller->getSpeed() <= 0) return;
    controller->transform().setRotation(battle::lookRotation(controller->getMoveDir()));
}

void RunState::OnExit() {
    setBool("run", false);
    if (CharacterController* controller = Controller()) controller->land();
}
