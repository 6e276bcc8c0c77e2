/*
 * Stores the id and owner, and supplies empty callbacks that derived states override selectively.
 */
#include "framework/core/State.h"

namespace Tovik::AI {

State::State(int stateId, IFSM& owner) : _stateId(stateId), _owner(&owner) {}

int State::stateID() const { return _stateId; }
void State::onEnter() {}
void State::onExit() {}
void State::onUpdate() {}

}  // namespace Tovik::AI
