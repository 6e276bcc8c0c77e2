/*
 * Runs a stack of states and keeps _currentState as the one that update drives. Starting up lets
 * the derived class fill _states, then enters a state through runFSM and push; after that push,
 * pop and switchState change the stack and call the exit and enter hooks. Those three log and
 * return on an inactive machine, while push and switchState throw for an id that no registered
 * state has. Lookups go by state id, but removeStates works on positions in the list.
 */
#include "framework/core/FSM.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tovik::AI {

// Only the bases are copied, so the members of FSM take their defaults: no state list, an empty
// stack, active and not yet initialized.
FSM::FSM(const FSM& other) : engine::Component(other), IFSM(other) {}

void FSM::initialize() {
    // If this throws, _initialized stays false and a later onEnable enters nothing. The active
    // flag is set before runFSM because push refuses an inactive machine.
    onInitialize();
    _isActive = true;
    _initialized = true;
    runFSM();
}

void FSM::onInitialize() { throw std::logic_error("[FSM::onInitialize] onInitialize method MUST BE overrided!"); }

void FSM::onEnable() {
    // Active first: re-entering the current state goes through push, which refuses an inactive machine.
    _isActive = true;
    if (_initialized) runFSM();
}

void FSM::start() { initialize(); }

void FSM::update() {
    if (_currentState && _isActive) _currentState->onUpdate();
}

void FSM::onDisable() { _isActive = false; }

void FSM::checkInitialIndex(int state) const {
    // A list that was never created counts as 0, so every index is refused.
    const int count = _states ? static_cast<int>(_states->size()) : 0;
    if (state < 0 || state >= count)
        throw std::out_of_range("[FSM:setInitialState] Out of index array! List count: " + std::to_string(count) +
                                " Current Index: " + std::to_string(state));
}

void FSM::setInitialState(int state) {
    checkInitialIndex(state);
    _initalState = state;
    _currentState = bringState(state);
}

std::shared_ptr<IState> FSM::bringState(int state) const {
    if (!_states) return nullptr;
    for (const auto& s : *_states)
        if (s && s->stateID() == state) return s;
    return nullptr;
}

std::shared_ptr<IState> FSM::registeredState(int state, const char* method) const {
    auto s = bringState(state);
    if (!s)
        throw std::out_of_range(std::string("[FSM::") + method + "] No registered state has id " + std::to_string(state) +
                                "; add it with addState first.");
    return s;
}

void FSM::runFSM() {
    if (_currentState) {
        push(_currentState->stateID());
    } else if (_states && !_states->empty()) {
        engine::Log::warning("[FSM::runFSM] Initial state is not assigned. First state will be initialized automatically.");
        _currentState = _states->front();
        push(0);
    }
}

void FSM::push(int state) {
    if (!_isActive) {
        engine::Log::info("FSM::push SM is not active yet!");
        return;
    }
    // Looked up before anything changes, so an unknown id throws while the old state is still
    // entered and on top.
    auto s = registeredState(state, "push");
    if (!_stack.empty()) _stack.top()->onExit();
    // The stack and _currentState are updated before onEnter, so a state that pushes or switches
    // from its own onEnter acts on itself as the top.
    _stack.push(s);
    _currentState = s;
    s->onEnter();
}

void FSM::pop() {
    if (!_isActive) {
        engine::Log::info("FSM::pop SM is not active yet!");
        return;
    }
    if (_stack.size() < 2) {
        engine::Log::warning("[FSM::runFSM] Last state of stack cannot be removed.");
        return;
    }
    // This copy keeps the state alive for its onExit even if the stack held the last reference.
    // With ids 0, 2 on the stack, 2 exits after 0 has already become current, then 0 enters.
    auto popped = _stack.top();
    _stack.pop();
    _currentState = _stack.top();
    popped->onExit();
    _currentState->onEnter();
}

void FSM::switchState(int state) {
    if (!_isActive) {
        engine::Log::info("FSM::switchState SM is not active yet!");
        return;
    }
    if (!_states) {
        engine::Log::info("FSM::changeState States is not initialized yet.");
        return;
    }
    auto s = registeredState(state, "switchState");
    if (_currentState) {
        _currentState->onExit();
        // The depth stays the same: 0, 1 switched to 2 becomes 0, 2. The stack can be empty here
        // when setInitialState chose a state that was never pushed.
        if (!_stack.empty()) _stack.pop();
    }
    _stack.push(s);
    _currentState = s;
    s->onEnter();
}

std::vector<std::shared_ptr<IState>>& FSM::createdStates(const char* method) {
    if (!_states)
        throw std::logic_error(std::string("[FSM::") + method +
                               "] The state list does not exist yet; create _states in onInitialize first.");
    return *_states;
}

void FSM::addState(std::shared_ptr<IState> state) { createdStates("addState").push_back(std::move(state)); }

void FSM::addStates(const std::vector<std::shared_ptr<IState>>& states) {
    auto& list = createdStates("addStates");
    list.insert(list.end(), states.begin(), states.end());
}

void FSM::removeState(const std::shared_ptr<IState>& state) {
    auto& list = createdStates("removeState");
    // Matches by pointer, not by id, and takes out the first match only; a state that is not
    // listed is ignored.
    if (auto it = std::find(list.begin(), list.end(), state); it != list.end()) list.erase(it);
}

void FSM::removeStates(int index, int count) {
    auto& list = createdStates("removeStates");
    const auto size = static_cast<long long>(list.size());
    // The sum is made in long long so that two large ints cannot overflow. With 3 states, index 1
    // and count 2 give 3 and pass; count 3 gives 4 and throws.
    if (index < 0 || count < 0 || static_cast<long long>(index) + count > size)
        throw std::out_of_range("[FSM::removeStates] Out of index array! List count: " + std::to_string(size) +
                                " Index: " + std::to_string(index) + " Count: " + std::to_string(count));
    list.erase(list.begin() + index, list.begin() + index + count);
}

void FSM::restart() {
    const int state = _initalState == -1 ? 0 : _initalState;
    // Checked up front so that a failing restart leaves the machine as it was.
    checkInitialIndex(state);
    // The check above covers the position and this one the id, so the state looked up below exists
    // before the current one exits.
    registeredState(state, "restart");
    if (_currentState) _currentState->onExit();
    _initalState = state;
    setInitialState(state);
    _currentState->onEnter();
}

}  // namespace Tovik::AI
