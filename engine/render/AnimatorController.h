#pragma once
// The description an Animator plays: parameters, states and transitions between them.
//
//   parameters   name, type (float, int, bool, trigger), default value
//   states       name, length in seconds (1), speed (1), loop (true); the default state is the
//                first one unless set. Optional: a clip (AnimationClip) whose motion the state
//                shows, a float parameter that multiplies its speed (speedParameter) and a float
//                parameter added to its normalized time when the clip is sampled (cycleOffsetParameter)
//   transitions  from a state (or from any state, written "*"; never to the state it is in) to a
//                state, taken when every condition holds and, with an exit time, once the source's
//                normalized time reaches it; a transition blends over `duration` seconds (0: at once).
//                A trigger that a taken transition tests is consumed.
//   conditions   bool/trigger: "if" (set) or "ifNot"; float/int: "greater" or "less" than the
//                threshold; int also "equals" and "notEqual".
//
// In code: addParameter / addState / addTransition, states before the transitions that name them.
// As JSON (content files):
//   { "parameters":  [ {"name": "run", "type": "bool", "default": false}, {"name": "jump", "type": "trigger"} ],
//     "states":      [ {"name": "Idle"}, {"name": "Run", "length": 0.8, "speedParameter": "speedMultiplier"},
//                      {"name": "Jump", "loop": false} ],
//     "defaultState": "Idle",
//     "transitions": [ {"from": "Idle", "to": "Run", "duration": 0.1, "conditions": [ {"parameter": "run", "mode": "if"} ]},
//                      {"from": "*", "to": "Jump", "conditions": [ {"parameter": "jump", "mode": "if"} ]},
//                      {"from": "Jump", "to": "Idle", "exitTime": 1.0} ] }
// Every mistake (unknown state or parameter, a mode that does not fit the parameter's type, a
// duplicate name) throws with a message naming the place. Content keeps this form in ".controller"
// files (checked as they load); a "AnimatorController" data asset sets the lists below field by
// field instead, enums as their numbers, unchecked: an Animator skips a transition to a missing state.
// Clips are content paths, so only that form (or code) gives a state its clip.
#include "engine/core/Asset.h"
#include "engine/render/AnimationClip.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
BOOST_DESCRIBE_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger)
BOOST_DESCRIBE_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};
BOOST_DESCRIBE_STRUCT(AnimatorParameter, (), (name, type, defaultFloat, defaultInt, defaultBool))

struct AnimatorStateDefinition {
    std::string name;
    float length = 1.0f;  // seconds
    float speed = 1.0f;
    bool loop = true;
    std::shared_ptr<AnimationClip> clip = nullptr;  // null: the state moves nothing
    std::string speedParameter = {};                // a float parameter multiplying speed; empty: none
    std::string cycleOffsetParameter = {};          // a float parameter shifting the sampled phase; empty: none
};
BOOST_DESCRIBE_STRUCT(AnimatorStateDefinition, (), (name, length, speed, loop, clip, speedParameter, cycleOffsetParameter))

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};
BOOST_DESCRIBE_STRUCT(AnimatorCondition, (), (parameter, mode, threshold))

struct AnimatorTransition {
    inline static const std::string ANY_STATE = "*";
    std::string from;  // a state's name, or ANY_STATE
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source
    float duration = 0.0f;  // seconds
};
BOOST_DESCRIBE_STRUCT(AnimatorTransition, (), (from, to, conditions, hasExitTime, exitTime, duration))

class AnimatorController : public Asset {
    BL_ASSET(AnimatorController)

public:
    static std::shared_ptr<AnimatorController> create(std::string name = "AnimatorController");
    // Throws "[AnimatorController::fromJson] <source>: <where>: <what>" on any mistake.
    static std::shared_ptr<AnimatorController> fromJson(std::string_view text, std::string_view source = "animator controller");

    AnimatorController& addParameter(AnimatorParameter parameter);
    AnimatorController& addState(AnimatorStateDefinition state);
    AnimatorController& addTransition(AnimatorTransition transition);
    AnimatorController& setDefaultState(std::string_view name);

    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorStateDefinition>& states() const { return _states; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    const AnimatorStateDefinition* defaultState() const;  // null without states

    const AnimatorStateDefinition* findState(int nameHash) const;
    const AnimatorStateDefinition* findState(std::string_view name) const;
    const AnimatorParameter* findParameter(int nameHash) const;
    const AnimatorParameter* findParameter(std::string_view name) const;

private:
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorStateDefinition> _states;
    std::vector<AnimatorTransition> _transitions;
    std::string _defaultState;
    BOOST_DESCRIBE_CLASS(AnimatorController, (Asset), (), (), (_parameters, _states, _transitions, _defaultState))
};

}  // namespace engine
