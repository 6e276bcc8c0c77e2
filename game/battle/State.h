#pragma once
// Base of the character animation states. Everything a state touches is fixed when it is made from
// its PlayerFSM: the machine, the character's controller and its animation controller.
#include "game/battle/PlayerState.h"

#include "engine/core/Ref.h"
#include "engine/render/Animator.h"

#include <any>
#include <string>
#include <string_view>
#include <vector>

class PlayerFSM;
class CharacterController;

class State {
public:
    State(PlayerFSM& playerFSM, ::PlayerState state);
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void OnEnter();
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnExit() {}
    virtual void OnReceivedData(const std::string& key, const std::vector<std::any>& data);

    PlayerFSM* FSM() const;
    CharacterController* Controller() const;
    engine::Animator* Animator() const { return _animController.get(); }
    ::PlayerState PlayerState() const { return _state; }
    std::string_view StateName() const { return playerStateName(_state); }

protected:
    // Sets an animator parameter when the character has an animator.
    void setBool(std::string_view name, bool value) const;
    void setFloat(std::string_view name, float value) const;
    bool debugging() const;

private:
    engine::Ref<PlayerFSM> _playerFSM;
    engine::Ref<CharacterController> _controller;
    engine::Ref<engine::Animator> _animController;
    ::PlayerState _state;
};
