/*
 * Drives animators through their parameters, states, transitions and poses. Most tests build a
 * controller, from JSON or by its builder calls, attach it to a new object, then advance time
 * either with step for exact amounts or through the world's frames. Parameters steer which
 * transition a step takes, and the current and next state information shows the result. The pose
 * tests look at the transforms, which change only when a frame is drawn. Controller tests check
 * that wrong descriptions are refused with a message naming the place.
 */
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/RenderModule.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using testing::HasSubstr;

namespace {

// The character's controller: idle variants and running driven by bools, a one-shot jump from
// any state by a trigger, and a landing that returns to Idle once the jump has played.
const char* const CHARACTER = R"({
  "parameters": [ {"name": "idle", "type": "bool", "default": true}, {"name": "run", "type": "bool"},
                  {"name": "idle_type", "type": "float", "default": 2}, {"name": "jump", "type": "trigger"},
                  {"name": "lives", "type": "int", "default": 3}, {"name": "speedMultiplier", "type": "float", "default": 1} ],
  "states": [ {"name": "Idle", "length": 2.0}, {"name": "Run", "length": 0.5, "speedParameter": "speedMultiplier"}, {"name": "Jump", "length": 1.0, "loop": false} ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Run", "duration": 0.25, "conditions": [ {"parameter": "run", "mode": "if"} ]},
    {"from": "Run", "to": "Idle", "conditions": [ {"parameter": "run", "mode": "ifNot"} ]},
    {"from": "*", "to": "Jump", "conditions": [ {"parameter": "jump", "mode": "if"} ]},
    {"from": "Jump", "to": "Idle", "exitTime": 1.0}
  ] })";

// The base supplies the world, the captured log, and the helpers that run the game clock by frames
// or by seconds.
class AnimatorTest : public testing_support::WorldTest {
protected:
    // The default argument is evaluated on each call, so tests do not share a controller unless
    // they pass one. Object and controller both bear the name "character", which is why warnings
    // read: in "character" on "character".
    Animator& makeAnimator(std::shared_ptr<AnimatorController> controller = AnimatorController::fromJson(CHARACTER, "character")) {
        return GameObject::create("character").addComponent<Animator>(std::move(controller));
    }
    static int hash(const char* name) { return Animator::stringToHash(name); }
};

TEST(AnimatorHash, IsThirtyTwoBitFnv1aOfTheName) {
    // Reference values of 32-bit FNV-1a: a stable hash, the same on every run and machine.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::stringToHash("")), 0x811c9dc5u);
    // The hash is returned as a signed int, and values such as 0xe40c292c are negative in it,
    // hence the cast before comparing.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::stringToHash("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::stringToHash("foobar")), 0xbf9cf968u);
    // Case counts: names differing only in a capital are different states or parameters.
    EXPECT_NE(Animator::stringToHash("Idle"), Animator::stringToHash("idle"));
}

TEST_F(AnimatorTest, ParametersStartAtTheControllersDefaultsAndKeepTheirKind) {
    Animator& a = makeAnimator();
    EXPECT_TRUE(a.getBool("idle"));
    EXPECT_FALSE(a.getBool("run"));
    EXPECT_FLOAT_EQ(a.getFloat("idle_type"), 2.0f);
    EXPECT_EQ(a.getInteger("lives"), 3);
    EXPECT_FALSE(a.getTrigger(hash("jump")));

    a.setBool("run", true);
    a.setFloat(hash("idle_type"), 1.0f);  // by hash, as game code caches ids
    a.setInteger("lives", -2);
    a.setTrigger("jump");
    EXPECT_TRUE(a.getBool(hash("run")));
    EXPECT_FLOAT_EQ(a.getFloat("idle_type"), 1.0f);
    EXPECT_EQ(a.getInteger(hash("lives")), -2);
    EXPECT_TRUE(a.getTrigger(hash("jump")));
    a.resetTrigger(hash("jump"));
    EXPECT_FALSE(a.getTrigger(hash("jump")));
    EXPECT_TRUE(a.hasParameter(hash("speedMultiplier")));
    // Asking whether an unknown parameter exists is a plain query; the empty log below shows that
    // it does not warn, unlike setting one.
    EXPECT_FALSE(a.hasParameter(hash("cycleOffset")));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Animator& a = makeAnimator();
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    // The first case names a parameter the controller lacks, the others one of a different type.
    // Neither creates or converts anything: a float of 1 does not turn the bool "run" on.
    const Case cases[] = {
        {[&] { a.setFloat("cycleOffset", 0.5f); },
         "[Animator::setFloat] Parameter \"cycleOffset\" does not exist in \"character\" on \"character\"."},
        {[&] { a.setFloat("run", 1.0f); }, "[Animator::setFloat] Parameter \"run\" is a bool, not a float."},
        {[&] { a.setBool("idle_type", true); }, "[Animator::setBool] Parameter \"idle_type\" is a float, not a bool."},
        {[&] { a.setTrigger(hash("idle")); }, "[Animator::setTrigger] Parameter \"idle\" is a bool, not a trigger."},
        {[&] { a.setInteger("idle_type", 1); }, "[Animator::setInteger] Parameter \"idle_type\" is a float, not a int."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case, so the count of 1 belongs to this call alone.
        log.clear();
        c.call();
        EXPECT_EQ(log.count(LogLevel::Warning, c.line), 1) << testing::PrintToString(log.texts());
    }
    // The three parameters that were set with the wrong type still hold the defaults from the
    // controller.
    EXPECT_FALSE(a.getBool("run"));
    EXPECT_FLOAT_EQ(a.getFloat("idle_type"), 2.0f);
    EXPECT_TRUE(a.getBool("idle"));
}

TEST_F(AnimatorTest, WithoutAControllerParametersAndStatesComeIntoBeing) {
    Animator& a = GameObject::create("free").addComponent<Animator>();
    // The read gives false for an unknown name and leaves it unknown; only the set below brings it
    // into being, with the type of the setter used.
    EXPECT_FALSE(a.getBool("idle"));  // reading does not create
    EXPECT_FALSE(a.hasParameter(hash("idle")));
    a.setBool("idle", true);
    a.setFloat("speedMultiplier", 1.5f);
    EXPECT_TRUE(a.getBool("idle"));
    EXPECT_FLOAT_EQ(a.getFloat("speedMultiplier"), 1.5f);
    a.play("Wave");
    EXPECT_TRUE(a.currentStateInfo().isName("Wave"));
    a.step(1.5f);
    // The normalized time counts whole loops too and does not wrap: 1.5 means one full pass and a
    // half.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 1.5f);  // 1 s long and looping
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimatorTest, PlayEntersAStateByNameOrHashAtAGivenTime) {
    Animator& a = makeAnimator();
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
    EXPECT_FLOAT_EQ(a.currentStateInfo().length, 2.0f);

    // Layer -1 and layer 0 both reach the one layer there is. The third argument is a share of the
    // state's length, so 0.5 is 0.25 s into Run.
    a.play("Run", -1, 0.5f);
    EXPECT_EQ(a.currentStateInfo().shortNameHash, hash("Run"));
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
    a.play(hash("Jump"), 0);
    EXPECT_TRUE(a.currentStateInfo().isName("Jump"));
    EXPECT_FALSE(a.currentStateInfo().loop);
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.0f);

    // An unknown state is only warned about and the current one goes on. A layer that does not
    // exist is an exception instead, as the last check shows.
    a.play("Fly");
    EXPECT_EQ(log.count(LogLevel::Warning, "[Animator::play] State with hash " + std::to_string(hash("Fly")) +
                                               " could not be found in \"character\" on \"character\"."),
              1);
    EXPECT_TRUE(a.currentStateInfo().isName("Jump"));
    EXPECT_THAT([&] { a.play("Run", 1); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[Animator::play] Layer 1 does not exist")));
}

TEST_F(AnimatorTest, CrossFadeBlendsOverLengthsOfTheCurrentState) {
    Animator& a = makeAnimator();
    // A quarter of Idle's 2 s: half a second of blend; Run starts at 40 % of its length.
    a.crossFade("Run", 0.25f, -1, 0.4f);
    ASSERT_TRUE(a.isInTransition());
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
    EXPECT_TRUE(a.nextStateInfo().isName("Run"));
    // The offset is a share of Run's own length, unlike the blend duration, which is measured in
    // lengths of the current state.
    EXPECT_FLOAT_EQ(a.nextStateInfo().normalizedTime, 0.4f);
    a.step(0.4f);
    EXPECT_TRUE(a.isInTransition());
    // The next state already runs during the blend: 0.4 s of a 0.5 s state adds 0.8 to the 0.4 it
    // began with.
    EXPECT_NEAR(a.nextStateInfo().normalizedTime, 0.4f + 0.4f / 0.5f, 1e-5f);
    // This brings the blend to its full 0.5 s, at which point the next state becomes the current
    // one.
    a.step(0.1f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_TRUE(a.currentStateInfo().isName("Run"));
    // Outside a transition there is no next state, and its hash reads 0.
    EXPECT_EQ(a.nextStateInfo().shortNameHash, 0);

    // A blend counted as half done at its start takes half its time.
    a.crossFade("Idle", 1.0f, -1, 0.0f, 0.5f);  // one Run length: 0.5 s, of which 0.25 s are left
    a.step(0.2f);
    EXPECT_TRUE(a.isInTransition());
    // In all 0.26 s have passed, just over the 0.25 s that were left.
    a.step(0.06f);
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));

    // A zero duration is a play.
    a.crossFadeInFixedTime(hash("Run"), 0.0f, -1, 0.25f);
    EXPECT_FALSE(a.isInTransition());
    // In the fixed-time variant the offset is in seconds: 0.25 s of the 0.5 s long Run is 0.5.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, SpeedScalesTimeWithTheStatesOwnSpeed) {
    auto controller = AnimatorController::create("speeds");
    // The values are length in seconds, speed and looping.
    controller->addState({"Walk", 2.0f, 0.5f, true});
    Animator& a = makeAnimator(controller);
    a.setSpeed(3.0f);
    a.step(1.0f);  // 1 s x 3 x 0.5 = 1.5 s of a 2 s state
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.75f);
    // The state information reports the state's own speed, not the product with the animator's 3.
    EXPECT_FLOAT_EQ(a.currentStateInfo().speed, 0.5f);
    a.setSpeed(0.0f);
    a.step(10.0f);
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.75f);
}

TEST_F(AnimatorTest, RunsOnTheGameClockOnlyWhileEnabled) {
    Animator& a = makeAnimator();
    seconds(0.5);
    const float afterHalfSecond = a.currentStateInfo().normalizedTime;
    // The clock advances in whole frames, so a tolerance of about one frame is allowed.
    EXPECT_NEAR(afterHalfSecond, 0.25f, 0.02f);  // Idle is 2 s long

    a.setEnabled(false);  // how a framework wrapper pauses it
    seconds(1.0);
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, afterHalfSecond);

    a.setEnabled(true);
    Time::setTimeScale(0.0f);
    seconds(1.0);
    // A time scale of 0 stops an enabled animator just as disabling does.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, afterHalfSecond);
    Time::setTimeScale(1.0f);
    seconds(1.0);
    // Only the last second counts, half of Idle's 2 s. Time spent disabled or at scale 0 is not
    // caught up.
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, afterHalfSecond + 0.5f, 0.02f);
}

TEST_F(AnimatorTest, TransitionsFollowTheParameters) {
    Animator& a = makeAnimator();
    a.step(0.1f);
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));

    a.setBool("run", true);
    a.step(0.01f);  // the step that sees the condition starts the 0.25 s blend
    ASSERT_TRUE(a.isInTransition());
    EXPECT_TRUE(a.nextStateInfo().isName("Run"));
    a.step(0.25f);
    EXPECT_TRUE(a.currentStateInfo().isName("Run"));

    a.setBool("run", false);
    a.step(0.01f);  // no duration: at once
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
    EXPECT_FALSE(a.isInTransition());
}

// Steps that found no transition to take are not looked at again until something could change the
// answer: each of these changes must still be seen on the next step.
TEST_F(AnimatorTest, ASettledStateStillHearsEveryChangeThatOpensAWayOut) {
    // Kept in a variable because a state and a transition are added to it later, while the
    // animator is using it.
    auto controller = AnimatorController::fromJson(CHARACTER, "character");
    Animator& a = makeAnimator(controller);
    // Several steps without a way out let the animator settle, which is the situation each change
    // below has to break.
    for (int i = 0; i < 3; ++i) a.step(0.1f);
    ASSERT_TRUE(a.currentStateInfo().isName("Idle"));

    // A parameter set by hash, as the game's wrapper does.
    a.setBool(hash("run"), true);
    a.step(0.01f);
    EXPECT_TRUE(a.isInTransition());
    a.step(0.3f);
    ASSERT_TRUE(a.currentStateInfo().isName("Run"));
    // Settles again, this time in Run, where the only way out needs "run" to be false.
    for (int i = 0; i < 3; ++i) a.step(0.1f);

    // A transition the controller gains while the animator waits.
    controller->addState({"Fall", 0.5f, 1.0f, false});
    // "run" is still true, so the new transition holds from the moment it is added, and with a
    // duration of 0 the next step completes it.
    controller->addTransition({"Run", "Fall", {{"run", AnimatorConditionMode::If, 0.0f}}, false, 1.0f, 0.0f});
    a.step(0.01f);
    EXPECT_TRUE(a.currentStateInfo().isName("Fall"));

    // A state entered by play, with a way out that only waits for its exit time.
    a.play("Jump");
    // Nine steps reach 0.9 of the 1 s long Jump, short of its exit time of 1. The further 0.15 s
    // take it to 1.05 and over it, with no parameter changing in between.
    for (int i = 0; i < 9; ++i) a.step(0.1f);
    EXPECT_TRUE(a.currentStateInfo().isName("Jump"));
    a.step(0.15f);
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFiresAndOneShotsHoldTheirEnd) {
    Animator& a = makeAnimator();
    a.setTrigger("jump");
    // The step that takes the transition adds no time to the state it enters, so Jump stands at 0
    // after this.
    a.step(0.01f);
    EXPECT_TRUE(a.currentStateInfo().isName("Jump"));
    EXPECT_FALSE(a.getTrigger(hash("jump")));  // used up: the any-state transition does not fire again

    a.step(0.5f);
    EXPECT_TRUE(a.currentStateInfo().isName("Jump"));
    a.setTrigger("jump");  // "*" never leads into the state it is in
    a.step(0.3f);
    EXPECT_NEAR(a.currentStateInfo().normalizedTime, 0.8f, 1e-5f);  // Jump began at the step that took it
    EXPECT_TRUE(a.getTrigger(hash("jump")));  // not consumed: nothing took it
    // A trigger stays set until something takes it. Left on, it would still be waiting in Idle,
    // where the "*" transition could fire it.
    a.resetTrigger("jump");

    // 0.8 + 0.5 = 1.3, beyond the exit time.
    a.step(0.5f);  // past the exit time of 1: back to Idle on this step
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));

    // Without a way out, a one-shot state holds its last pose.
    auto still = AnimatorController::create("still");
    still->addState({"Fall", 0.5f, 1.0f, false});
    Animator& b = makeAnimator(still);
    // Six times the length of the state. It does not loop, so the normalized time stops at 1 and
    // does not reach 6.
    b.step(3.0f);
    EXPECT_TRUE(b.currentStateInfo().isName("Fall"));
    EXPECT_FLOAT_EQ(b.currentStateInfo().normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, NumericConditionsCompareWithTheirThreshold) {
    auto c = AnimatorController::create("numbers");
    // The last two values for "lives" are the float default and the int default; only the one
    // matching the type counts. It starts at 3, so the "*" transition to Dead does not hold yet.
    c->addParameter({"speed", AnimatorParameterType::Float}).addParameter({"lives", AnimatorParameterType::Int, 0.0f, 3});
    // No default state is named, so the first one added is where the animator starts.
    c->addState({"Stand"}).addState({"Walk"}).addState({"Dead"});
    c->addTransition({"Stand", "Walk", {{"speed", AnimatorConditionMode::Greater, 0.5f}}});
    c->addTransition({"Walk", "Stand", {{"speed", AnimatorConditionMode::Less, 0.5f}}});
    c->addTransition({"*", "Dead", {{"lives", AnimatorConditionMode::Equals, 0.0f}}});
    Animator& a = makeAnimator(c);

    struct Step {
        float speed;
        int lives;
        const char* state;
    };
    // The rows build on each other, since the animator keeps its state between them. Both
    // comparisons are strict, so a speed of exactly 0.5 leaves it where it is, in Stand as well as
    // in Walk.
    const Step steps[] = {
        {0.5f, 3, "Stand"},  // not greater
        {0.6f, 3, "Walk"},
        {0.5f, 3, "Walk"},  // not less
        {0.4f, 3, "Stand"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        a.setFloat("speed", steps[i].speed);
        a.setInteger("lives", steps[i].lives);
        a.step(0.1f);
        EXPECT_TRUE(a.currentStateInfo().isName(steps[i].state));
    }
    // Several transitions hold: the first in the controller's order is taken, one per step.
    a.setFloat("speed", 0.9f);
    a.setInteger("lives", 0);
    a.step(0.1f);
    EXPECT_TRUE(a.currentStateInfo().isName("Walk"));
    // In Walk a speed of 0.9 is not less than 0.5, so the transition to Dead is now the first that
    // holds.
    a.step(0.1f);
    EXPECT_TRUE(a.currentStateInfo().isName("Dead"));
}

TEST_F(AnimatorTest, CopiesKeepControllerAndSpeedAndStartAfresh) {
    // Everything set on the template below differs from the starting values, so the copy shows
    // which settings travel with it and which do not.
    GameObject& original = GameObject::createTemplate("character template");
    Animator& a = original.addComponent<Animator>(AnimatorController::fromJson(CHARACTER, "character"));
    a.setSpeed(2.0f);
    a.setEnabled(false);
    a.play("Run", -1, 0.5f);
    a.setBool("run", true);

    const Animator& copy = *instantiate(original).getComponent<Animator>();
    // The controller is shared by pointer, not duplicated.
    EXPECT_EQ(copy.controller(), a.controller());
    EXPECT_FLOAT_EQ(copy.speed(), 2.0f);
    EXPECT_FALSE(copy.enabled());
    // State, position and parameters belong to the running animator and are not copied: the copy
    // begins in the default state with the default values.
    EXPECT_TRUE(copy.currentStateInfo().isName("Idle"));
    EXPECT_FALSE(copy.getBool("run"));
}

TEST(AnimatorController, BuildersRefuseInconsistentDescriptions) {
    auto c = AnimatorController::create("c");
    c->addParameter({"run", AnimatorParameterType::Bool}).addParameter({"hp", AnimatorParameterType::Float});
    c->addState({"Idle"}).addState({"Run"});
    // The cases share one controller that is valid at the start. A refused call that left
    // something behind would change what later cases meet and would show in the sizes checked at
    // the end.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"[AnimatorController::addParameter] Parameter \"run\" is declared twice.", [&] { c->addParameter({"run"}); }},
        {"[AnimatorController::addState] State \"Idle\" is declared twice.", [&] { c->addState({"Idle"}); }},
        {"[AnimatorController::addState] A state needs a name other than \"*\".", [&] { c->addState({"*"}); }},
        {"[AnimatorController::addState] State \"Zero\" needs a length above 0 seconds.", [&] { c->addState({"Zero", 0.0f}); }},
        {"[AnimatorController::addState] State \"Walk\" names \"run\", which is not a float parameter",
         [&] { c->addState({"Walk", 1.0f, 1.0f, true, nullptr, "run"}); }},
        {"[AnimatorController::addState] State \"Walk\" names \"phase\", which is not a float parameter",
         [&] { c->addState({"Walk", 1.0f, 1.0f, true, nullptr, "", "phase"}); }},
        {"[AnimatorController::addTransition] The transition from \"Idle\" to \"Fly\" leads to an unknown state",
         [&] { c->addTransition({"Idle", "Fly", {{"run"}}}); }},
        {"[AnimatorController::addTransition] The transition from \"Idle\" to \"Run\" tests the unknown parameter \"walk\"",
         [&] { c->addTransition({"Idle", "Run", {{"walk"}}}); }},
        {"[AnimatorController::addTransition] The transition from \"Idle\" to \"Run\" tests the float parameter \"hp\" with a mode",
         [&] { c->addTransition({"Idle", "Run", {{"hp", AnimatorConditionMode::If}}}); }},
        {"[AnimatorController::addTransition] The transition from \"Idle\" to \"Run\" has neither conditions nor an exit time",
         [&] { c->addTransition({"Idle", "Run", {}}); }},
        {"[AnimatorController::setDefaultState] There is no state \"Fly\".", [&] { c->setDefaultState("Fly"); }},
    };
    for (const auto& [message, call] : cases) {
        SCOPED_TRACE(message);
        // Some of the expected texts stop before the message ends, so only the beginning is
        // compared.
        EXPECT_THAT(call, testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith(message)));
    }
    EXPECT_EQ(c->states().size(), 2u);
    EXPECT_TRUE(c->transitions().empty());
}

TEST(AnimatorController, JsonMistakesNameTheSourceAndThePlace) {
    // Positions count from 0, so states[1] is the second state. Mistakes found by the builder
    // calls, such as a state declared twice, come back as a runtime_error with source and place
    // put in front, where a direct builder call throws invalid_argument.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states": [{"name": "A"}], "layers": []})", "[AnimatorController::fromJson] hero: unknown member \"layers\"."},
        {R"({"parameters": [{"name": "x", "type": "double"}]})",
         "[AnimatorController::fromJson] hero: parameters[0].type \"double\" is not float, int, bool or trigger."},
        {R"({"parameters": [{"name": "x", "type": "bool", "default": 1}]})",
         "[AnimatorController::fromJson] hero: parameters[0].default does not fit the type bool."},
        {R"({"states": [{"name": "A"}, {"length": 2}]})", "[AnimatorController::fromJson] hero: states[1].name is missing."},
        {R"({"states": [{"name": "A", "loop": "yes"}]})", "[AnimatorController::fromJson] hero: states[0].loop must be true or false."},
        {R"({"states": [{"name": "A", "speedParameter": 2}]})", "[AnimatorController::fromJson] hero: states[0].speedParameter must be a string."},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "[AnimatorController::fromJson] hero: states[1]: State \"A\" is declared twice."},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "[AnimatorController::fromJson] hero: transitions[0]: The transition from \"A\" to \"B\" leads to an unknown state; add the state first."},
        {R"({"parameters": [{"name": "go", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "go", "mode": "when"}]}]})",
         "[AnimatorController::fromJson] hero: transitions[0].conditions[0].mode \"when\" is not if, ifNot, greater, less, equals or notEqual."},
        {"[1, 2]", "[AnimatorController::fromJson] hero: the description must be a JSON object."},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { AnimatorController::fromJson(text, "hero"); }, testing::ThrowsMessage<std::runtime_error>(testing::StrEq(message)));
    }
    // For text that is not JSON at all, only the start of the message is fixed here.
    EXPECT_THAT([] { AnimatorController::fromJson("{", "hero"); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("[AnimatorController::fromJson] hero: not valid JSON")));
}

TEST(AnimatorController, JsonDescriptionReadsEveryPart) {
    auto c = AnimatorController::fromJson(CHARACTER, "character");
    ASSERT_EQ(c->parameters().size(), 6u);
    EXPECT_EQ(c->findParameter("idle_type")->type, AnimatorParameterType::Float);
    // A parameter can be found by hash as well as by name, and both lead to the same declaration.
    EXPECT_FLOAT_EQ(c->findParameter(Animator::stringToHash("idle_type"))->defaultFloat, 2.0f);
    EXPECT_EQ(c->findParameter("lives")->defaultInt, 3);
    EXPECT_TRUE(c->findParameter("idle")->defaultBool);
    EXPECT_EQ(c->defaultState()->name, "Idle");
    EXPECT_FALSE(c->findState("Jump")->loop);
    EXPECT_FLOAT_EQ(c->findState("Run")->length, 0.5f);
    EXPECT_EQ(c->findState("Run")->speedParameter, "speedMultiplier");
    EXPECT_TRUE(c->findState("Idle")->cycleOffsetParameter.empty());
    ASSERT_EQ(c->transitions().size(), 4u);
    EXPECT_FLOAT_EQ(c->transitions()[0].duration, 0.25f);
    EXPECT_EQ(c->transitions()[1].conditions[0].mode, AnimatorConditionMode::IfNot);
    // The "*" in the description is the any-state marker, not a state of that name.
    EXPECT_EQ(c->transitions()[2].from, AnimatorTransition::ANY_STATE);
    EXPECT_TRUE(c->transitions()[3].hasExitTime);
    // Without an exitTime member the transition depends on its conditions alone and can be taken
    // at any point of the state.
    EXPECT_FALSE(c->transitions()[0].hasExitTime);
}

// ---------------------------------------------------------------- poses

// A body with an arm below a root that carries the animator, in a world that draws.
class AnimatorPoseTest : public AnimatorTest {
protected:
    // References into objects that the world owns. They hold only as long as those objects do, so
    // a test that destroys one must not use its reference afterwards.
    struct Rig {
        Animator& animator;
        Transform& body;
        Transform& arm;
    };
    // Without a render module that draws, the animator leaves the transforms alone and every pose
    // check would see the rest pose.
    AnimatorPoseTest() { world->addModule<RenderModule>(); }

    // Builds hero, Body and Arm as a chain, so the curves address them as "Body" and "Body/Arm",
    // seen from the object that carries the animator. The arm's offset of 0.3 is its rest pose, to
    // which it must return when no clip moves it.
    static Rig makeRig(std::shared_ptr<AnimatorController> controller) {
        GameObject& root = GameObject::create("hero");
        GameObject& body = GameObject::create("Body");
        GameObject& arm = GameObject::create("Arm");
        body.transform().setParent(&root.transform(), false);
        arm.transform().setParent(&body.transform(), false);
        arm.transform().setLocalPosition({0.3f, 0, 0});
        return {root.addComponent<Animator>(std::move(controller)), body.transform(), arm.transform()};
    }
    // Body rises 0 -> 1 -> 0 over the clip's 1 s and turns 0 -> 90 degrees about y.
    static std::shared_ptr<AnimationClip> bobClip() {
        auto clip = AnimationClip::create("Bob", 1.0f);
        clip->addCurve({"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1.0f, {0, 0, 0}}}});
        clip->addCurve({"Body", AnimatedProperty::LocalEulerAngles, {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}}});
        return clip;
    }
    // The callers pass curves with a single key, which give the same value at any time, so the
    // expected poses depend on the blend weight alone.
    static std::shared_ptr<AnimationClip> holdClip(const char* name, std::vector<AnimationCurve> curves) {
        auto clip = AnimationClip::create(name, 1.0f);
        for (auto& c : curves) clip->addCurve(std::move(c));
        return clip;
    }
    // Turns the forward axis by the rotation and measures its angle, which avoids the ambiguity of
    // Euler angles. A quarter turn about y takes (0, 0, 1) to (1, 0, 0), and atan2(1, 0) is 90
    // degrees. The result lies between -180 and 180.
    static float yawOf(const Transform& t) {
        const glm::vec3 f = t.localRotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(AnimatorPoseTest, AStatesClipPosesItsTargetsAtTheStatesNormalizedTime) {
    auto c = AnimatorController::create("bob");
    // The states last 2 s and the clip 1 s: the clip is stretched over the state, so a normalized
    // time of 0.5 samples it at 0.5 s, the top of the rise.
    c->addState({"Loop", 2.0f, 1.0f, true, bobClip()}).addState({"Once", 2.0f, 1.0f, false, bobClip()});
    Rig rig = makeRig(c);
    rig.animator.setSpeed(0.0f);  // time stands where play() puts it
    struct Case {
        const char* state;
        float normalizedTime;
        float height;
        float yaw;
    };
    // At 0.25 the body is half way up to its key at 0.5 s, giving 0.5, and has turned a quarter of
    // 90 degrees, 22.5. At 1.25 the loop has the same pose, while the one-shot at 1.5 is held at 1
    // and shows 90.
    const Case cases[] = {
        {"Loop", 0.0f, 0.0f, 0.0f},   {"Loop", 0.5f, 1.0f, 45.0f},   // on keys
        {"Loop", 0.25f, 0.5f, 22.5f}, {"Loop", 0.75f, 0.5f, 67.5f},  // between them
        {"Loop", 1.25f, 0.5f, 22.5f},                                // a loop wraps
        {"Once", 1.5f, 0.0f, 90.0f},                                 // a one-shot holds its end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.state) + " at " + std::to_string(k.normalizedTime));
        rig.animator.play(k.state, -1, k.normalizedTime);
        // play only moves the state's time; the transforms follow when a frame runs.
        frames(1);
        EXPECT_NEAR(rig.body.localPosition().y, k.height, 1e-4f);
        EXPECT_NEAR(yawOf(rig.body), k.yaw, 1e-3f);
        EXPECT_EQ(rig.arm.localPosition(), glm::vec3(0.3f, 0, 0));  // no curve: untouched
    }
}

TEST_F(AnimatorPoseTest, SpeedAndCycleOffsetParametersMoveTheSampledPhase) {
    auto c = AnimatorController::create("paced");
    c->addParameter({"pace", AnimatorParameterType::Float, 1.0f}).addParameter({"phase", AnimatorParameterType::Float});
    // The last two names are the speed parameter and the cycle offset parameter, both of which
    // must be declared as floats before the state is added.
    c->addState({"Bob", 2.0f, 1.0f, true, bobClip(), "pace", "phase"});
    Rig rig = makeRig(c);
    rig.animator.setFloat("pace", 2.0f);
    rig.animator.setFloat("phase", 0.25f);
    seconds(0.5);  // 1 s of the 2 s state at twice the pace: half way, plus a quarter of offset
    EXPECT_NEAR(rig.animator.currentStateInfo().normalizedTime, 0.5f, 1e-4f);  // the offset moves the pose only
    // The clip is sampled at 0.5 + 0.25 = 0.75, half way down from the top again, with a turn of
    // 0.75 * 90 = 67.5 degrees.
    EXPECT_NEAR(rig.body.localPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(yawOf(rig.body), 67.5f, 0.05f);
}

TEST_F(AnimatorPoseTest, ATransitionBlendsThePosesByItsWeightAndReturnsUnanimatedPartsToRest) {
    auto c = AnimatorController::create("blend");
    c->addParameter({"run", AnimatorParameterType::Bool});
    // Idle moves the body only, whereas Run also turns it and moves the arm. The difference shows
    // what happens to a property that just one side of a blend animates.
    c->addState({"Idle", 1.0f, 1.0f, true, holdClip("Idle", {{"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 1, 0}}}}})});
    c->addState({"Run", 1.0f, 1.0f, true,
                 holdClip("Run", {{"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 3, 0}}}},
                                  {"Body", AnimatedProperty::LocalEulerAngles, {{0.0f, {0, 90, 0}}}},
                                  {"Body/Arm", AnimatedProperty::LocalPosition, {{0.0f, {0.3f, 0, 1}}}}})});
    // The last value is the blend of 0.5 s; the two before it say that there is no exit time to
    // wait for.
    c->addTransition({"Idle", "Run", {{"run", AnimatorConditionMode::If}}, false, 1.0f, 0.5f});
    c->addTransition({"Run", "Idle", {{"run", AnimatorConditionMode::IfNot}}});
    Rig rig = makeRig(c);
    frames(1);
    EXPECT_FLOAT_EQ(rig.body.localPosition().y, 1.0f);

    rig.animator.setBool("run", true);
    frames(1);  // the transition starts: weight 0
    ASSERT_TRUE(rig.animator.isInTransition());
    EXPECT_NEAR(rig.body.localPosition().y, 1.0f, 1e-4f);
    // Fifteen frames make a quarter of a second, so the weight is 0.5: height (1 + 3) / 2 = 2, and
    // the turn is half way from rest to 90 degrees.
    frames(15);  // a quarter second of the half-second blend
    ASSERT_TRUE(rig.animator.isInTransition());
    EXPECT_NEAR(rig.body.localPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(yawOf(rig.body), 45.0f, 0.1f);
    EXPECT_NEAR(rig.arm.localPosition().z, 0.5f, 1e-3f);  // Idle leaves the arm at rest: half way from there
    // With the 15 before, that is 31 frames, one more than the blend takes, so a rounding error in
    // the frame times cannot leave it unfinished.
    frames(16);
    EXPECT_FALSE(rig.animator.isInTransition());
    EXPECT_FLOAT_EQ(rig.body.localPosition().y, 3.0f);
    EXPECT_NEAR(rig.arm.localPosition().z, 1.0f, 1e-5f);

    rig.animator.setBool("run", false);
    frames(1);  // at once
    EXPECT_FLOAT_EQ(rig.body.localPosition().y, 1.0f);
    // Idle has no curve for the turn or the arm. Both must go back to rest and not stay as Run
    // left them.
    EXPECT_NEAR(yawOf(rig.body), 0.0f, 1e-3f);
    EXPECT_EQ(rig.arm.localPosition(), glm::vec3(0.3f, 0, 0));
}

TEST_F(AnimatorPoseTest, MissingOrDestroyedTargetsAreReportedOnceAndSkipped) {
    auto c = AnimatorController::create("limbs");
    // The missing tail comes first in the clip, so the body's curve only works if a missing target
    // is skipped without ending the pass.
    c->addState({"Wag", 1.0f, 1.0f, true,
                 holdClip("Wag", {{"Body/Tail", AnimatedProperty::LocalEulerAngles, {{0.0f, {0, 0, 30}}}},
                                  {"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 2, 0}}}}})});
    Rig rig = makeRig(c);
    frames(5);
    EXPECT_FLOAT_EQ(rig.body.localPosition().y, 2.0f);
    const char* const tail = "[Animator::lateUpdate] \"hero\" has no \"Body/Tail\" below it for the clips of \"limbs\"; its curves are skipped.";
    // Five frames have looked for the tail, but the warning comes once.
    EXPECT_EQ(log.count(LogLevel::Warning, tail), 1) << testing::PrintToString(log.texts());

    // From here on rig.body refers to a destroyed object and is not used again. The animator must
    // notice the loss by itself and not write to the old transform.
    destroyImmediate(rig.body.gameObject());
    frames(3);
    EXPECT_EQ(log.count(LogLevel::Warning, "[Animator::lateUpdate] \"hero\" has no \"Body\" below it for the clips of \"limbs\"; "
                                           "its curves are skipped."),
              1);
    // Two lines in all: one for the tail and one for the body, with no repeats in the three
    // further frames.
    EXPECT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.texts());

    // A new body in the old one's place is found and posed.
    GameObject& body = GameObject::create("Body");
    body.transform().setParent(&rig.animator.transform(), false);
    frames(1);
    // A target reported missing is still looked for, so a new object under the same path is posed
    // without touching the controller.
    EXPECT_FLOAT_EQ(body.transform().localPosition().y, 2.0f);
    EXPECT_EQ(log.lines().size(), 2u);
}

// Uses the plain fixture, because the one for poses adds a drawing render module at once and the
// first step needs a world without any.
TEST_F(AnimatorTest, NothingIsPosedUnlessTheFrameIsDrawn) {
    auto c = AnimatorController::create("lift");
    auto up = AnimationClip::create("Up", 1.0f);
    up->addCurve({"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 2, 0}}}});
    c->addState({"Up", 1.0f, 1.0f, true, up});
    GameObject& root = GameObject::create("hero");
    GameObject& body = GameObject::create("Body");
    body.transform().setParent(&root.transform(), false);
    root.addComponent<Animator>(c);
    // Content without clips moves nothing, drawn or not.
    GameObject& plain = GameObject::create("plain");
    GameObject& plainBody = GameObject::create("Body");
    plainBody.transform().setParent(&plain.transform(), false);
    plainBody.transform().setLocalPosition({0, 0.5f, 0});
    // This controller's states have no clips, so its animator has nothing to apply. The height of
    // 0.5 set by hand must survive in each step.
    plain.addComponent<Animator>(AnimatorController::fromJson(CHARACTER, "character"));

    struct Step {
        const char* what;
        std::function<void()> change;
        float height;
    };
    // Filled in by the second step and used by the third. The lambdas capture it by reference, so
    // the steps only work in the order given.
    RenderModule* render = nullptr;
    const Step steps[] = {
        {"no render module", [] {}, 0.0f},
        {"a module that does not draw", [&] { (render = &world->addModule<RenderModule>())->setDrawing(false); }, 0.0f},
        {"drawing", [&] { render->setDrawing(true); }, 2.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frames(2);
        // The height stays at 0 through the first two steps although the animator is running, and
        // becomes 2 once the module draws.
        EXPECT_FLOAT_EQ(body.transform().localPosition().y, s.height);
        EXPECT_EQ(plainBody.transform().localPosition(), glm::vec3(0, 0.5f, 0));
    }
}

}  // namespace
