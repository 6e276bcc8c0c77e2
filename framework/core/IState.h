#pragma once
// One state of a stack state machine: entered when it becomes the top, updated while it stays there.
namespace Tovik::AI {

class IState {
public:
    virtual ~IState() = default;

    virtual void onEnter() = 0;
    virtual void onExit() = 0;
    virtual void onUpdate() = 0;
    virtual int stateID() const = 0;
};

}  // namespace Tovik::AI
