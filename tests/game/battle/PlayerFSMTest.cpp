// The characters' animation states and the animator wrapper.
#include "tests/game/battle/BattleLand.h"

#include "game/battle/AnimatorComponent.h"
#include "game/battle/CharacterController.h"
#include "game/battle/PlayerFSM.h"

#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <set>

namespace battle_test {
namespace {

using engine::Animator;
using engine::GameObject;

// Tests here read a character twice over: through CurrentState and stackSize for the stack, and
// through the Animator's idle and run bools for what the states wrote. The log kept by WorldTest
// is the third witness, because entries and received data show up there when the debug flag is
// set.
class PlayerFSMTest : public testing_support::WorldTest {
protected:
    // A character made from a template, as the character maker makes them.
    PlayerFSM& character(bool debug = false) {
        // The flag is set on the template before the copy is made, so the copy takes it over. Only
        // Animator and PlayerFSM are added here; a CharacterController found on the copy was not
        // put there by the template.
        GameObject& tmpl = GameObject::createTemplate("Character");
        tmpl.addComponent<Animator>();
        tmpl.addComponent<PlayerFSM>().stateDebugForThisPlayer = debug;
        GameObject& copy = engine::instantiate(tmpl);
        return *copy.getComponent<PlayerFSM>();
    }
    // Dereferences without a check, which holds because character() gives each template an
    // Animator.
    static Animator& animator(PlayerFSM& fsm) { return *fsm.getComponent<Animator>(); }
    static bool idle(PlayerFSM& fsm) { return animator(fsm).getBool("idle"); }
    static bool run(PlayerFSM& fsm) { return animator(fsm).getBool("run"); }
};

TEST_F(PlayerFSMTest, ACharacterStartsIdleWithAControllerOfItsOwn) {
    PlayerFSM& fsm = character();
    ASSERT_NE(fsm.getComponent<CharacterController>(), nullptr) << "added when the template lacks it";
    ASSERT_NE(fsm.CurrentState(), nullptr);
    // No SetState call comes before this, so Idle has to be entered by the instantiation itself.
    EXPECT_EQ(fsm.CurrentState()->PlayerState(), PlayerState::Idle);
    EXPECT_EQ(fsm.CurrentState()->StateName(), "Idle");
    EXPECT_EQ(fsm.CurrentState()->FSM(), &fsm);
    EXPECT_EQ(fsm.CurrentState()->Animator(), &animator(fsm));
    EXPECT_EQ(fsm.stackSize(), 1u);
    EXPECT_TRUE(idle(fsm));
    EXPECT_FALSE(run(fsm));
    // The variant is drawn at random, so one of three values is accepted. Comparing floats with ==
    // is exact here, since 0, 1 and 2 have exact float forms.
    const float variant = animator(fsm).getFloat("idle_type");
    EXPECT_TRUE(variant == 0.0f || variant == 1.0f || variant == 2.0f) << variant;
}

TEST_F(PlayerFSMTest, SetStateTogglesAndIgnoresTheActiveState) {
    PlayerFSM& fsm = character(true);
    // Drops whatever was logged while the character was made. The counts below therefore start
    // from zero, and the starting Idle cannot be mistaken for the return to Idle.
    log.clear();
    fsm.SetState(PlayerState::Run);
    EXPECT_TRUE(run(fsm));
    EXPECT_FALSE(idle(fsm));
    // With the first call this makes three requests for Run. The count of one shows that the two
    // repeats return without entering the state again.
    fsm.SetState(PlayerState::Run);
    fsm.SetState(PlayerState::Run);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "___ENTER___ Run"), 1) << "no exit and no re-entry";
    EXPECT_EQ(fsm.stackSize(), 1u);
    fsm.SetState(PlayerState::Idle);
    EXPECT_TRUE(idle(fsm));
    EXPECT_FALSE(run(fsm));
    EXPECT_EQ(log.count(engine::LogLevel::Info, "___ENTER___ Idle"), 1);
    EXPECT_EQ(fsm.stackSize(), 1u) << "SetState never stacks";

    // SetState takes the payload by pointer, so a change of state can come without data; SendData
    // takes it by reference.
    const std::vector<std::any> payload{1, std::string("x")};
    // Idle to Run with data in one call: Run is entered and receives the payload, so the count is
    // 1. SendData then reaches the active Run without changing state and makes it 2.
    fsm.SetState(PlayerState::Run, "hit", &payload);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "___OnReceivedData___ Run"), 1);
    fsm.SendData("again", payload);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "___OnReceivedData___ Run"), 2);
}

TEST_F(PlayerFSMTest, WithoutTheDebugFlagNothingIsLogged) {
    PlayerFSM& fsm = character(false);
    log.clear();
    // The same kinds of call that leave lines in the test above, so an empty log can only be the
    // flag's doing.
    fsm.SetState(PlayerState::Run);
    fsm.SendData("k", {});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlayerFSMTest, EveryIdleEntryDrawsOneOfThreeVariants) {
    // Seeded before the character exists, because its first Idle entry already draws. The fixed
    // seed makes every run draw the same sequence; with even odds, 40 draws would miss one of the
    // three values about 3 times in ten million.
    engine::Random::setSeed(3);
    PlayerFSM& fsm = character();
    std::set<float> seen;
    for (int i = 0; i < 40; ++i) {
        // Run has to come between the draws: SetState ignores the active state, so asking for Idle
        // twice in a row would draw once.
        fsm.SetState(PlayerState::Run);
        fsm.SetState(PlayerState::Idle);
        seen.insert(animator(fsm).getFloat("idle_type"));
    }
    EXPECT_EQ(seen, (std::set<float>{0.0f, 1.0f, 2.0f}));
}

TEST_F(PlayerFSMTest, PushStacksAndPopGoesBack) {
    PlayerFSM& fsm = character(true);
    log.clear();
    // Unlike SetState, Push keeps Idle on the stack below Run, so the size goes from 1 to 2. Idle
    // is still exited, which turns its bool off.
    fsm.Push(PlayerState::Run);
    EXPECT_EQ(fsm.stackSize(), 2u);
    EXPECT_EQ(fsm.CurrentState()->PlayerState(), PlayerState::Run);
    EXPECT_FALSE(idle(fsm)) << "Idle exited";
    EXPECT_TRUE(run(fsm));

    // Pop hands over the removed state as a shared pointer, so it can be examined after it has
    // left the stack.
    std::shared_ptr<State> popped = fsm.Pop();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->PlayerState(), PlayerState::Run);
    EXPECT_EQ(fsm.CurrentState()->PlayerState(), PlayerState::Idle);
    EXPECT_FALSE(run(fsm));
    EXPECT_TRUE(idle(fsm));
    // Exactly one, because the log was cleared after the first entry and Push entered only Run;
    // the single line comes from Pop uncovering Idle.
    EXPECT_EQ(log.count("___ENTER___ Idle"), 1) << "Idle entered again";

    // One state must remain for the machine to run. Popping the last one returns null, logs a
    // warning and leaves the stack as it was.
    EXPECT_EQ(fsm.Pop(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "[FSM::runFSM] Last state of stack cannot be removed."), 1);
    EXPECT_EQ(fsm.stackSize(), 1u);
}

TEST_F(PlayerFSMTest, OnlyIdleAndRunAreRegistered) {
    PlayerFSM& fsm = character();
    try {
        fsm.SetState(PlayerState::Victory);
        // FAIL leaves the test at once, so the check after the catch is reached only when the
        // error was thrown.
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[PlayerFSM::SetState] The state Victory is not registered; only Idle and Run exist.");
    }
    // The unknown state has to be refused before Idle is exited or replaced.
    EXPECT_EQ(fsm.CurrentState()->PlayerState(), PlayerState::Idle) << "the active state is kept";
}

// Characters on a land follow their group: run facing the flight, idle at rest.
class CharacterOnLand : public BattleLand {};

TEST_F(CharacterOnLand, CharactersRunWhileTheirGroupFliesAndFaceItsMotion) {
    LandSpec layout;
    layout.groups = {{{-10.0f, 0.5f, -8.0f}, GroupType::Player}, {{10.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    startFight();
    ControlGroup& g = group(0);
    std::vector<PlayerFSM*> crowd;
    // Children without a PlayerFSM are passed over, so the crowd holds characters only.
    for (std::size_t i = 0; i < g.transform().childCount(); ++i)
        if (auto* fsm = g.transform().child(i)->getComponent<PlayerFSM>()) crowd.push_back(fsm);
    // Stops the test on a wrong count; with an empty crowd the loops below would pass without
    // checking a single character.
    ASSERT_EQ(crowd.size(), 6u);
    for (PlayerFSM* fsm : crowd) EXPECT_EQ(fsm->CurrentState()->PlayerState(), PlayerState::Idle);

    // The characters are not told to run. Only the group's body is given a speed, and the states
    // must follow from it.
    g.getComponent<engine::Rigidbody>()->setVelocity({-30.0f, 0.0f, 0.0f});
    frames(2);
    for (PlayerFSM* fsm : crowd) {
        EXPECT_EQ(fsm->CurrentState()->PlayerState(), PlayerState::Run);
        EXPECT_TRUE(fsm->getComponent<engine::Animator>()->getBool("run"));
        // A dot product above 0.99 between unit vectors allows about 8 degrees between the facing
        // and the flight along -x.
        EXPECT_GT(glm::dot(fsm->transform().forward(), glm::vec3(-1, 0, 0)), 0.99f) << "facing the flight";
    }
    // The second argument bounds the wait, so a group that never slows down fails the assertion
    // and does not hang the run.
    ASSERT_TRUE(driver.runUntil([&] { return g.getSpeed() < 10.0f; }, 300));
    // One more frame lets the characters react to the speed that ended the wait.
    frames(1);
    for (PlayerFSM* fsm : crowd) {
        EXPECT_EQ(fsm->CurrentState()->PlayerState(), PlayerState::Idle);
        EXPECT_TRUE(fsm->getComponent<engine::Animator>()->getBool("idle"));
    }
}

class AnimatorComponentTest : public testing_support::WorldTest {
protected:
    // Runs after the WorldTest base is constructed, so the objects are created in a world that
    // already exists. The wrapper gets its Animator by hand, as it throws when driven with none.
    AnimatorComponentTest() {
        GameObject& go = GameObject::create("Animated");
        animator = &go.addComponent<Animator>();
        wrapper = &go.addComponent<Tovik::AnimatorComponent>();
        wrapper->setAnimator(animator);
    }
    Animator* animator = nullptr;
    Tovik::AnimatorComponent* wrapper = nullptr;
};

TEST_F(AnimatorComponentTest, ANewTriggerResetsThePreviousOne) {
    const int a = Animator::stringToHash("attack");
    const int b = Animator::stringToHash("jump");
    // -1 stands for no trigger so far, so the first setTrigger has nothing to reset.
    EXPECT_EQ(wrapper->previousTriggerHash(), -1);
    wrapper->setTrigger("attack");
    EXPECT_TRUE(animator->getTrigger(a));
    // Setting jump has to clear attack, which nothing has consumed yet. Otherwise both would be
    // pending, and the Animator could still act on the older one later.
    wrapper->setTrigger("jump");
    EXPECT_FALSE(animator->getTrigger(a));
    EXPECT_TRUE(animator->getTrigger(b));
    EXPECT_EQ(wrapper->previousTriggerHash(), b);
}

TEST_F(AnimatorComponentTest, PlaysRemembersAndDrivesParameters) {
    wrapper->playAnimation("Wave");
    // Two sides are compared: what the wrapper remembers, and the state the Animator is really in.
    EXPECT_EQ(wrapper->currentAnimationHash(), Animator::stringToHash("Wave"));
    EXPECT_EQ(animator->currentStateInfo().shortNameHash, Animator::stringToHash("Wave"));
    wrapper->playBlendingAnimation("Dance");
    EXPECT_EQ(wrapper->currentAnimationHash(), Animator::stringToHash("Dance"));

    // Speed and offset are each kept in the wrapper and also written to an Animator parameter;
    // both places must agree.
    wrapper->changeSpeedMultiplier(1.5f);
    wrapper->changeOffset(0.25f);
    EXPECT_FLOAT_EQ(wrapper->animationSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(animator->getFloat("speedMultiplier"), 1.5f);
    EXPECT_FLOAT_EQ(wrapper->cycleOffset(), 0.25f);
    EXPECT_FLOAT_EQ(animator->getFloat("cycleOffset"), 0.25f);
    // The argument's type picks the kind of parameter: 0.5f sets a float, 3 an integer and true a
    // bool.
    wrapper->changeParameter("weight", 0.5f);
    wrapper->changeParameter("count", 3);
    wrapper->changeParameter("armed", true);
    wrapper->setBool("crouch", true);
    EXPECT_FLOAT_EQ(animator->getFloat("weight"), 0.5f);
    EXPECT_EQ(animator->getInteger("count"), 3);
    EXPECT_TRUE(animator->getBool("armed"));
    EXPECT_TRUE(animator->getBool("crouch"));

    wrapper->pauseAnimation();
    EXPECT_FALSE(animator->enabled());
    wrapper->resumeAnimation();
    EXPECT_TRUE(animator->enabled());
    // Stopping disables the Animator as pausing does, and also rewinds it. The state stays Dance,
    // the last one blended to, at time 0.
    wrapper->stopAnimation();
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(animator->currentStateInfo().shortNameHash, Animator::stringToHash("Dance"));
    EXPECT_FLOAT_EQ(animator->currentStateInfo().normalizedTime, 0.0f);
}

TEST_F(AnimatorComponentTest, AnInactiveObjectIsNotedButStillDriven) {
    wrapper->gameObject().setActive(false);
    // Cleared after the deactivation, so the one line counted below comes from changeParameter.
    // The note does not stop the call, and the weight is written all the same.
    log.clear();
    wrapper->changeParameter("weight", 0.75f);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "GameObject[Animated] activeInHierarchy == false"), 1);
    EXPECT_FLOAT_EQ(animator->getFloat("weight"), 0.75f);
}

TEST_F(AnimatorComponentTest, DrivingWithoutAControllerIsAnError) {
    // Takes away the Animator the constructor gave, so the call must end in a logic_error and not
    // in a null access.
    wrapper->setAnimator(nullptr);
    EXPECT_THROW(wrapper->playAnimation("Wave"), std::logic_error);
}

}  // namespace
}  // namespace battle_test
