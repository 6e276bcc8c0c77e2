/*
 * Runs a character's states on a stack. awake registers one shared object per state and enters
 * Idle; SetState replaces the top, Push lays a state over it and Pop uncovers the one below. After
 * each completed change _currentState is the top of the stack, and frame updates and data go to it
 * alone. The old state's OnExit runs before the new state's OnEnter.
 */
#include "game/battle/PlayerFSM.h"

#include "game/battle/CharacterController.h"
#include "game/battle/IdleState.h"
#include "game/battle/RunState.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

void PlayerFSM::awake() {
    // A character always has a controller; one is added when the template lacks it.
    if (!getComponent<CharacterController>()) gameObject().addComponent<CharacterController>();
    states.clear();
    _stack.clear();
    states[PlayerState::Idle] = std::make_shared<IdleState>(*this);
    states[PlayerState::Run] = std::make_shared<RunState>(*this);
    SetState(PlayerState::Idle);
}

void PlayerFSM::SetState(PlayerState playerState, const std::string& key, const std::vector<std::any>* data) {
    if (_currentState) {
        // The controller asks every frame: asking for the active state costs nothing.
        if (_currentState->PlayerState() == playerState) return;
        _currentState->OnExit();
        // Only the top entry goes, so states beneath a pushed one remain for a later Pop.
        if (!_stack.empty()) _stack.pop_back();
    }
    const std::shared_ptr<State>& next = registered(playerState, "SetState");
    _currentState = next;
    _stack.push_back(next);
    next->OnEnter();
    // Data is handed over after OnEnter, so the state has finished its entry work when it arrives.
    if (data) next->OnReceivedData(key, *data);
}

void PlayerFSM::Push(PlayerState playerState) {
    if (!_stack.empty()) _stack.back()->OnExit();
    const std::shared_ptr<State>& next = registered(playerState, "Push");
    _stack.push_back(next);
    _currentState = next;
    next->OnEnter();
}

std::shared_ptr<State> PlayerFSM::Pop() {
    // Pop needs a state underneath to take over; with fewer than two it changes nothing and
    // returns null.
    if (_stack.size() < 2) {
        engine::Log::warning("[FSM::runFSM] Last state of stack cannot be removed.");
        return nullptr;
    }
    std::shared_ptr<State> popped = _stack.back();
    _stack.pop_back();
    _currentState = _stack.back();
    popped->OnExit();
    _currentState->OnEnter();
    return popped;
}

void PlayerFSM::SendData(const std::string& key, const std::vector<std::any>& data) {
    if (_currentState) _currentState->OnReceivedData(key, data);
}

void PlayerFSM::update() {
    if (_currentState) _currentState->OnUpdate();
}

void PlayerFSM::lateUpdate() {
    if (_currentState) _currentState->OnLateUpdate();
}

void PlayerFSM::onDestroy() {
    // States lower in the stack had their OnExit when they were covered by Push, so only the
    // active one is left to close.
    if (_currentState) _currentState->OnExit();
}

const std::shared_ptr<State>& PlayerFSM::registered(PlayerState playerState, const char* method) const {
    auto it = states.find(playerState);
    if (it == states.end() || !it->second)
        throw std::logic_error(std::string("[PlayerFSM::") + method + "] The state " + std::string(playerStateName(playerState)) +
                               " is not registered; only Idle and Run exist.");
    return it->second;
}
