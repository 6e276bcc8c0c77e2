/*
 * Checks a state machine that keeps its current state on top of a stack, using states that write
 * their enter and exit calls to a journal. The machine builds its state list when its first frame
 * starts it. After that, push, pop, switchState and restart change the current state, and the
 * tests compare the events, the current id and the stack depth. The list and the stack are
 * separate, so a state taken off the list can still be on the stack.
 */
#include "framework/core/FSM.h"
#include "framework/core/State.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LogLevel;
using Tovik::AI::FSM;
using Tovik::AI::IFSM;
using Tovik::AI::IState;
using Tovik::AI::State;

const std::string kNoInitialState =
    "[FSM::runFSM] Initial state is not assigned. First state will be initialized automatically.";
const std::string kLastState = "[FSM::runFSM] Last state of stack cannot be removed.";
const std::string kMissingOverride = "[FSM::onInitialize] onInitialize method MUST BE overrided!";

// Enter/exit go to the journal in order; updates are counted per state id.
struct Journal {
    std::vector<std::string> events;
    std::map<int, int> updates;
    // Hands over the events and leaves the list empty, so the next check sees just what happened
    // since. The update counts are not touched.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

class RecordingState : public State {
public:
    // The state keeps a pointer to the journal and a link to its machine, so both have to outlive
    // it. The machine holds the journal as a member.
    RecordingState(int id, IFSM& owner, Journal& journal) : State(id, owner), _journal(&journal) {}
    void onEnter() override { _journal->events.push_back("enter " + std::to_string(stateID())); }
    void onExit() override { _journal->events.push_back("exit " + std::to_string(stateID())); }
    void onUpdate() override { ++_journal->updates[stateID()]; }
    IFSM& owner() const { return *_owner; }

private:
    Journal* _journal;
};

// States 0, 1, 2 (or the ids given); `initialState` picks the first one when set.
class ThreeStateMachine : public FSM {
    BL_COMPONENT(ThreeStateMachine)

public:
    // Negative means that no initial state is set. This and `ids` are read when the machine
    // starts, so changing them after the first frame has no effect on the list.
    int initialState = -1;
    std::vector<int> ids{0, 1, 2};
    Journal journal;

    std::size_t stackDepth() const { return _stack.size(); }
    // Null when the id is not registered or the state is of another type.
    std::shared_ptr<RecordingState> state(int id) const { return std::dynamic_pointer_cast<RecordingState>(bringState(id)); }

protected:
    void onInitialize() override {
        // Creates the empty list. Until this has run, adding or removing a state throws.
        _states.emplace();
        for (int id : ids) addState(std::make_shared<RecordingState>(id, *this, journal));
        // Comes after the states are added because the value is checked against the length of the
        // list.
        if (initialState >= 0) setInitialState(initialState);
    }
};

struct Marker : engine::Component {
    BL_COMPONENT(Marker)
};

class StateMachine : public testing_support::WorldTest {
protected:
    ThreeStateMachine& machine(int initialState = -1) {
        auto& m = engine::GameObject::create("Machine").addComponent<ThreeStateMachine>();
        // Setting this after addComponent is early enough, since the states are built in the first
        // frame and not when the component is created.
        m.initialState = initialState;
        return m;
    }
    ThreeStateMachine& started(int initialState = -1) {
        auto& m = machine(initialState);
        frames(1);
        // Removes the initial enter event. The update count from that first frame stays, so a test
        // that counts updates should start from machine() or reset the whole journal.
        m.journal.take();
        log.clear();
        return m;
    }
    // -99 stands for no active state and cannot be mistaken for an id used here.
    static int currentId(const FSM& m) { return m.activeState() ? m.activeState()->stateID() : -99; }
};

using Events = std::vector<std::string>;

TEST_F(StateMachine, StartsWithStateZeroAndWarnsWhenNoInitialStateIsSet) {
    auto& m = machine();
    frames(1);
    EXPECT_EQ(m.journal.take(), Events({"enter 0"}));
    EXPECT_EQ(log.count(LogLevel::Warning, kNoInitialState), 1);
    EXPECT_EQ(currentId(m), 0);
    EXPECT_EQ(m.stackDepth(), 1u);
}

TEST_F(StateMachine, StartsWithTheChosenInitialStateWithoutWarning) {
    auto& m = machine(2);
    frames(1);
    EXPECT_EQ(m.journal.take(), Events({"enter 2"}));
    EXPECT_EQ(log.count(kNoInitialState), 0);
    EXPECT_EQ(currentId(m), 2);
}

TEST_F(StateMachine, PushAndPopWalkTheStackAndKeepTheLastState) {
    auto& m = started();

    m.push(1);
    EXPECT_EQ(m.journal.take(), Events({"exit 0", "enter 1"}));
    EXPECT_EQ(currentId(m), 1);
    EXPECT_EQ(m.stackDepth(), 2u);

    m.pop();
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 0"}));
    EXPECT_EQ(currentId(m), 0);

    // State 0 is the last one on the stack, so the call is refused with a warning before its exit
    // runs.
    m.pop();
    EXPECT_TRUE(m.journal.take().empty());
    EXPECT_EQ(log.count(LogLevel::Warning, kLastState), 1);
    EXPECT_EQ(currentId(m), 0);
    EXPECT_EQ(m.stackDepth(), 1u);
}

TEST_F(StateMachine, SwitchStateReplacesTheTopOfTheStack) {
    auto& m = started();
    m.push(1);
    m.journal.take();

    m.switchState(2);
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 2"}));
    EXPECT_EQ(currentId(m), 2);
    EXPECT_EQ(m.stackDepth(), 2u);  // [0, 2]: 1 was replaced, 0 below it stays

    m.pop();
    EXPECT_EQ(m.journal.take(), Events({"exit 2", "enter 0"}));
}

TEST_F(StateMachine, SwitchStateOnASingleStateStackLeavesOnlyTheNewState) {
    auto& m = started();
    m.switchState(2);
    EXPECT_EQ(m.journal.take(), Events({"exit 0", "enter 2"}));
    // The switch replaced 0 and left a depth of one, so there is nothing to return to and 2 stays
    // current.
    m.pop();
    EXPECT_EQ(log.count(LogLevel::Warning, kLastState), 1);
    EXPECT_EQ(currentId(m), 2);
}

TEST_F(StateMachine, OnlyTheTopStateIsUpdatedEveryFrame) {
    auto& m = machine();
    frames(3);
    // The frame that starts the machine also updates it, so three frames give three updates.
    EXPECT_EQ(m.journal.updates[0], 3);
    m.push(1);
    frames(2);
    EXPECT_EQ(m.journal.updates[0], 3);
    EXPECT_EQ(m.journal.updates[1], 2);
}

// One way of turning a machine off and on, so the same test runs for the component and for its
// game object. The name becomes part of the test's name.
struct Switch {
    const char* name;
    std::function<void(ThreeStateMachine&, bool on)> apply;
};

class StateMachineEnable : public StateMachine, public ::testing::WithParamInterface<Switch> {};

TEST_P(StateMachineEnable, OffStopsUpdatesAndOnReentersTheCurrentState) {
    auto& m = started();
    m.push(1);
    frames(1);
    // Clears events and update counts in place. The states point at this same journal, so they
    // keep writing to it.
    m.journal = {};

    GetParam().apply(m, false);
    EXPECT_FALSE(m.active());
    frames(4);
    EXPECT_EQ(m.journal.updates[1], 0);
    EXPECT_TRUE(m.journal.take().empty());

    GetParam().apply(m, true);
    EXPECT_TRUE(m.active());
    // Turning on pushes the current state again: the stack goes from [0, 1] to [0, 1, 1], and
    // state 1 gets an exit although it was already stopped.
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 1"}));
    EXPECT_EQ(m.stackDepth(), 3u);  // [0, 1, 1]
    // The machine has to be active before that push, or the push would be refused with this line.
    EXPECT_EQ(log.count("FSM::push SM is not active yet!"), 0);
    frames(2);
    EXPECT_EQ(m.journal.updates[1], 2);

    // The re-entered copy pops back onto the same state before the one below.
    m.pop();
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 1"}));
    m.pop();
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 0"}));
}

INSTANTIATE_TEST_SUITE_P(
    ComponentOrObject, StateMachineEnable,
    ::testing::Values(Switch{"Component", [](ThreeStateMachine& m, bool on) { m.setEnabled(on); }},
                      Switch{"Object", [](ThreeStateMachine& m, bool on) { m.gameObject().setActive(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateMachine, InactiveMachineRefusesOperationsWithAnInformationLine) {
    struct Case {
        std::function<void(FSM&)> operation;
        std::string line;
    };
    const std::vector<Case> cases{
        {[](FSM& m) { m.push(1); }, "FSM::push SM is not active yet!"},
        {[](FSM& m) { m.pop(); }, "FSM::pop SM is not active yet!"},
        {[](FSM& m) { m.switchState(2); }, "FSM::switchState SM is not active yet!"},
    };
    auto& m = started();
    m.push(1);
    m.journal.take();
    // Set on the machine directly, while the component and its object stay as they are.
    m.setActive(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        c.operation(m);
        EXPECT_EQ(log.count(LogLevel::Info, c.line), 1);
        // Exactly one line means that the call stopped at the activity check and did not go on to
        // a second message.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(m.journal.take().empty());
        EXPECT_EQ(currentId(m), 1);
        EXPECT_EQ(m.stackDepth(), 2u);
    }
    frames(1);
    EXPECT_EQ(m.journal.updates[1], 0);
}

TEST_F(StateMachine, SwitchStateBeforeTheStatesExistOnlyLogs) {
    auto& m = machine();  // not started: onInitialize has not made the list yet
    m.switchState(0);
    EXPECT_EQ(log.count(LogLevel::Info, "FSM::changeState States is not initialized yet."), 1);
    EXPECT_EQ(m.activeState(), nullptr);
}

TEST_F(StateMachine, SetInitialStateOutsideTheListThrowsNamingCountAndIndex) {
    auto& m = started();
    // With three states the valid indexes are 0 to 2. The cases are the first one past the end, a
    // negative one and one further out.
    for (int index : {3, -1, 7}) {
        try {
            m.setInitialState(index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "[FSM:setInitialState] Out of index array! List count: 3 Current Index: " +
                                                 std::to_string(index));
        }
    }
    EXPECT_EQ(currentId(m), 0);
}

TEST_F(StateMachine, OutOfRangeInitialStateEndsStartWithTheErrorInTheLog) {
    auto& m = machine(3);
    // The error is raised inside the machine's start, so it ends up in the log instead of reaching
    // the test, and no state is entered.
    frames(1);
    EXPECT_EQ(log.count(LogLevel::Error, "[FSM:setInitialState] Out of index array! List count: 3 Current Index: 3"), 1);
    EXPECT_TRUE(m.journal.events.empty());
    EXPECT_EQ(m.activeState(), nullptr);
}

TEST_F(StateMachine, MissingOnInitializeOverrideIsAnError) {
    auto& m = engine::GameObject::create("Bare").addComponent<FSM>();
    frames(1);
    EXPECT_EQ(log.count(LogLevel::Error, kMissingOverride), 1);
    EXPECT_EQ(m.activeState(), nullptr);
    try {
        // Called directly, the same error reaches the caller as an exception.
        m.initialize();
        ADD_FAILURE() << "initialize() did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), kMissingOverride);
    }
}

TEST_F(StateMachine, UnregisteredIdIsRefusedBeforeAnythingChanges) {
    auto& m = started();
    EXPECT_THROW(m.push(7), std::out_of_range);
    EXPECT_THROW(m.switchState(7), std::out_of_range);
    // The id is looked up before the current state is left. In the opposite order, a bad id would
    // leave state 0 exited with nothing entered in its place.
    EXPECT_TRUE(m.journal.take().empty());
    EXPECT_EQ(currentId(m), 0);
    EXPECT_EQ(m.stackDepth(), 1u);
}

TEST_F(StateMachine, RestartReentersTheInitialStateAndLeavesTheStack) {
    auto& m = started();
    m.push(1);
    m.journal.take();

    m.restart();
    EXPECT_EQ(m.journal.take(), Events({"exit 1", "enter 0"}));
    EXPECT_EQ(currentId(m), 0);
    // The depth is still the one reached by push(1), so restarting does not unwind the stack.
    EXPECT_EQ(m.stackDepth(), 2u);

    // With a chosen initial state, restart returns to that one and not to id 0.
    auto& chosen = started(2);
    chosen.push(0);
    chosen.journal.take();
    chosen.restart();
    EXPECT_EQ(chosen.journal.take(), Events({"exit 0", "enter 2"}));
}

TEST_F(StateMachine, StatesAreFoundByIdNotByPosition) {
    auto& m = machine();
    m.ids = {2, 0, 1};
    frames(1);
    // Without an initial state the first registered state becomes current, then push(0) enters id 0.
    EXPECT_EQ(m.journal.take(), Events({"enter 0"}));
    EXPECT_EQ(m.bringState(1), m.state(1));
    EXPECT_EQ(m.bringState(1)->stateID(), 1);
    // Looking up an unknown id gives null, while push and switchState throw for one.
    EXPECT_EQ(m.bringState(5), nullptr);
}

TEST_F(StateMachine, StateListEditing) {
    auto& m = started();
    auto extra = std::make_shared<RecordingState>(3, m, m.journal);
    m.addStates({extra, std::make_shared<RecordingState>(4, m, m.journal)});
    m.push(4);
    EXPECT_EQ(currentId(m), 4);

    // The list goes from ids 0, 1, 2, 3, 4 to 0, 1, 2, 4. Positions and ids no longer agree, which
    // matters for the calls below because removeStates takes a position and a count.
    m.removeState(extra);
    EXPECT_EQ(m.bringState(3), nullptr);
    m.removeStates(0, 2);  // ids 0 and 1 go; 2 and 4 stay
    EXPECT_EQ(m.bringState(0), nullptr);
    EXPECT_EQ(m.bringState(1), nullptr);
    EXPECT_NE(m.bringState(2), nullptr);
    EXPECT_NE(m.bringState(4), nullptr);

    // Two states are left, so two from position 1 would reach past the end. The range is checked
    // first, and the list stays as it was.
    EXPECT_THROW(m.removeStates(1, 2), std::out_of_range);
    EXPECT_THROW(m.removeStates(-1, 1), std::out_of_range);
    EXPECT_NE(m.bringState(4), nullptr);

    // A state removed from the list while on the stack stays alive until it leaves the stack.
    m.removeStates(0, 2);
    m.pop();
    // The journal was not emptied after push(4), so its two events come first. The last two come
    // from the pop, which still reaches states 4 and 0 although the list is now empty.
    EXPECT_EQ(m.journal.take(), Events({"exit 0", "enter 4", "exit 4", "enter 0"}));
}

TEST_F(StateMachine, AddingBeforeTheListExistsIsAnError) {
    // Not started, so there is no list yet. The four calls below must report that instead of
    // creating one on their own.
    auto& m = machine();
    auto state = std::make_shared<RecordingState>(0, m, m.journal);
    EXPECT_THROW(m.addState(state), std::logic_error);
    EXPECT_THROW(m.addStates({state}), std::logic_error);
    EXPECT_THROW(m.removeState(state), std::logic_error);
    EXPECT_THROW(m.removeStates(0, 0), std::logic_error);
}

TEST_F(StateMachine, StatesReachTheMachinesObjectThroughTheirOwner) {
    auto& m = started();
    auto& marker = m.gameObject().addComponent<Marker>();
    IFSM& owner = m.state(0)->owner();
    EXPECT_EQ(&owner.gameObject(), &m.gameObject());
    EXPECT_EQ(owner.getComponent<Marker>(), &marker);
    EXPECT_EQ(m.getComponent<Marker>(), &marker);
    // The search also matches by base class, so asking for FSM finds the derived machine.
    EXPECT_EQ(owner.getComponent<FSM>(), &m);
}

TEST_F(StateMachine, AnInstantiatedCopyBuildsStatesOfItsOwn) {
    // The template is not started by the frame below, so it stays without states and serves just
    // as the source of the copy.
    auto& prototype = engine::GameObject::createTemplate("MachineTemplate").addComponent<ThreeStateMachine>();
    prototype.initialState = 1;
    auto& copy = engine::instantiate(prototype);
    frames(1);
    EXPECT_EQ(copy.initialState, 1);
    EXPECT_EQ(copy.journal.take(), Events({"enter 1"}));
    // The copy's states must belong to the copy. States shared with the template would reach the
    // wrong game object through their owner.
    EXPECT_EQ(&copy.state(1)->owner().gameObject(), &copy.gameObject());
    EXPECT_EQ(prototype.activeState(), nullptr);
    EXPECT_EQ(prototype.bringState(1), nullptr);
}

}  // namespace
