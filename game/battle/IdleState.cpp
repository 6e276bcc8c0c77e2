/*
 * Raises the idle flag and drops run at entry, draws a variant, and lowers idle again at exit.
 */
#include "game/battle/IdleState.h"

#include "engine/core/Random.h"

void IdleState::OnEnter() {
    State::OnEnter();
    setBool("run", false);
    setBool("idle", true);
    chooseRandomAnim();
}

void IdleState::chooseRandomAnim() { setFloat("idle_type", static_cast<float>(engine::Random::range(0, 3))); }

void IdleState::OnExit() {
    State::OnExit();
    setBool("idle", false);
}
