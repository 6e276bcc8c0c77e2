/*
 * Holds what the character animation states share: references to the machine, controller and
 * animator, debug logging, and guarded access to animator parameters. A derived state such as
 * RunState calls the base OnEnter for the log line, then sets its own parameters.
 */
#include "game/battle/State.h"

#include "game/battle/CharacterController.h"
#include "game/battle/PlayerFSM.h"

#include "engine/core/Log.h"

#include <string>

// The components are looked up once, here; one added to the character later is not picked up by
// this state.
State::State(PlayerFSM& playerFSM, ::PlayerState state)
    : _playerFSM(&playerFSM),
      _controller(playerFSM.getComponent<CharacterController>()),
      _animController(playerFSM.getComponent<engine::Animator>()),
      _state(state) {}

PlayerFSM* State::FSM() const { return _playerFSM.get(); }

// Can be null, so callers test the result first, as RunState does.
CharacterController* State::Controller() const { return _controller.get(); }

void State::OnEnter() {
    if (debugging()) engine::Log::info("___ENTER___ " + std::string(StateName()));
}

void State::OnReceivedData(const std::string&, const std::vector<std::any>&) {
    if (debugging()) engine::Log::info("___OnReceivedData___ " + std::string(StateName()));
}

bool State::debugging() const { return _playerFSM && _playerFSM->stateDebugForThisPlayer; }

void State::setBool(std::string_view name, bool value) const {
    if (_animController) _animController->setBool(name, value);
}

void State::setFloat(std::string_view name, float value) const {
    if (_animController) _animController->setFloat(name, value);
}
