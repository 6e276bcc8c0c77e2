#pragma once
// A stack state machine component. A game derives from it, fills `_states` in onInitialize() and
// writes its states as subclasses of State. Only the top of the stack is current and updated.
//
//   start (or initialize())  onInitialize, then the initial state (or state 0) is entered
//   push(id)                 the top exits, `id` goes on the stack and enters
//   pop()                    the top exits and leaves, the one below enters again
//   switchState(id)          the top exits and leaves, `id` goes on the stack and enters
//   disabled / re-enabled    no updates / the current state exits, is pushed again and re-enters
#include "framework/core/IFSM.h"
#include "framework/core/IState.h"

#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <stack>
#include <vector>

namespace Tovik::AI {

class FSM : public engine::Component, public IFSM {
    BL_COMPONENT(FSM)

public:
    FSM() = default;
    // A copy keeps settings only; its states are made again by its own onInitialize.
    FSM(const FSM& other);

    void push(int state) override;
    void pop() override;
    void switchState(int state) override;
    void addState(std::shared_ptr<IState> state) override;
    void addStates(const std::vector<std::shared_ptr<IState>>& states) override;
    void removeState(const std::shared_ptr<IState>& state) override;
    void removeStates(int index, int count) override;
    void restart() override;
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    template <class T> T* getComponent() const { return gameObject().template getComponent<T>(); }

    // Runs onInitialize and enters the initial state; start() calls it too.
    void initialize();
    // Throws when `state` is not a position in `_states`; ids are expected to run 0 .. count - 1.
    void setInitialState(int state);
    // The first registered state with this id, or null.
    std::shared_ptr<IState> bringState(int state) const;

    bool active() const { return _isActive; }
    void setActive(bool active) { _isActive = active; }
    const std::shared_ptr<IState>& activeState() const { return _currentState; }

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

protected:
    // Must create `_states`, add the states and usually pick the initial one.
    virtual void onInitialize();
    void runFSM();

    std::optional<std::vector<std::shared_ptr<IState>>> _states;  // none until the derived class creates it
    std::stack<std::shared_ptr<IState>, std::vector<std::shared_ptr<IState>>> _stack;
    std::shared_ptr<IState> _previousState;  // for derived machines; the base never sets it
    std::shared_ptr<IState> _currentState;

private:
    std::vector<std::shared_ptr<IState>>& createdStates(const char* method);
    std::shared_ptr<IState> registeredState(int state, const char* method) const;
    void checkInitialIndex(int state) const;

    bool _isActive = true;
    bool _initialized = false;
    int _initalState = -1;
};

}  // namespace Tovik::AI
