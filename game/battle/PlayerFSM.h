#pragma once
// A character's own small stack state machine. It starts in Idle; SetState replaces the active state
// (a call with the active state does nothing), Push stacks one over it and Pop goes back.
#include "game/battle/PlayerState.h"
#include "game/battle/State.h"

#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PlayerFSM : public engine::Component {
    BL_COMPONENT(PlayerFSM)
public:
    PlayerFSM() = default;
    // A copy keeps its settings; it makes its own states when it is created.
    PlayerFSM(const PlayerFSM& other) : Component(other), stateDebugForThisPlayer(other.stateDebugForThisPlayer) {}

    bool stateDebugForThisPlayer = false;  // log state entries and data deliveries of this character
    std::map<PlayerState, std::shared_ptr<State>> states;

    State* CurrentState() const { return _currentState.get(); }
    std::size_t stackSize() const { return _stack.size(); }

    void SetState(PlayerState playerState, const std::string& key = "", const std::vector<std::any>* data = nullptr);
    void Push(PlayerState playerState);
    // The removed state, or null (with a warning) when only one is left.
    std::shared_ptr<State> Pop();
    void SendData(const std::string& key, const std::vector<std::any>& data);

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    // Throws for a state that was never registered: only Idle and Run exist.
    const std::shared_ptr<State>& registered(PlayerState playerState, const char* method) const;

    std::shared_ptr<State> _currentState;
    std::vector<std::shared_ptr<State>> _stack;  // back() is the top

    BOOST_DESCRIBE_CLASS(PlayerFSM, (engine::Component), (stateDebugForThisPlayer), (), ())
};
