#include "game/battle/RunState.h"

#include "game/battle/BattleMath.h"
#include "game/battle/CharacterController.h"

#include "engine/core/Time.h"
#include "engine/render/FrameShown.h"

void RunState::OnEnter() {
    State::OnEnter();
    setBool("idle", false);
    setBool("run", true);
}

void RunState::OnUpdate() {
    CharacterController* controller = Controller();
    if (!controller) return;
    // The hop is looks only (a character has no collider): when nothing draws it stands on its feet.
    if (engine::frameShown()) controller->hop(engine::Time::deltaTime());
    else controller->land();
    const glm::vec3 moving = controller->getMoveDir();
    if (battle::truncatedSpeed(moving) <= 0) return;
    controller->face(moving);
}

void RunState::OnExit() {
    setBool("run", false);
    if (CharacterController* controller = Controller()) controller->land();
}
