#pragma once
// What a state sees of the machine it belongs to: the stack operations and the machine's scene object.
#include "framework/core/IState.h"

#include "engine/core/GameObject.h"

#include <memory>
#include <vector>

namespace Tovik::AI {

class IFSM {
public:
    virtual ~IFSM() = default;

    virtual void push(int state) = 0;
    virtual void pop() = 0;
    virtual void switchState(int state) = 0;
    virtual void addState(std::shared_ptr<IState> state) = 0;
    virtual void addStates(const std::vector<std::shared_ptr<IState>>& states) = 0;
    virtual void removeState(const std::shared_ptr<IState>& state) = 0;
    virtual void removeStates(int index, int count) = 0;
    virtual void restart() = 0;
    virtual engine::GameObject& gameObject() const = 0;

    // A template cannot be virtual; it rides on the virtual scene-object accessor instead.
    template <class T> T* getComponent() const { return gameObject().template getComponent<T>(); }
};

}  // namespace Tovik::AI
