#pragma once
// Base of concrete states: an id and the machine that owns it; enter, exit and update do nothing here.
#include "framework/core/IFSM.h"
#include "framework/core/IState.h"

#include <memory>
#include <string>

namespace Tovik::AI {

class State : public IState {
public:
    State(int stateId, IFSM& owner);

    int stateID() const override;
    void onEnter() override;
    void onExit() override;
    void onUpdate() override;

protected:
    int _stateId;
    IFSM* _owner;  // the machine owns its states, so it always outlives them
    // Links and a name for derived states; the machine itself never reads them. Weak, so that
    // two states naming each other do not keep each other alive.
    std::weak_ptr<IState> _prevState;
    std::weak_ptr<IState> _nextState;
    std::string _name;
};

}  // namespace Tovik::AI
