#pragma once
// The animation controller of an object: named parameters and one layer of states, identified by
// the hash of their names (stringToHash). Headless there are no clips to sample: the animator keeps
// time, plays and cross-fades states and follows its controller's transitions, which is what game
// code reads back.
//
// With a controller (see AnimatorController), only its parameters and states exist: any other name
// logs a warning and is ignored, as does a setter of the wrong type. Without one, parameters come
// into being when first set and play() takes any state (length 1 s, looping).
// Layers: there is one; pass 0 or -1 (all layers) where a layer is asked for.
#include "engine/core/Component.h"
#include "engine/render/AnimatorController.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.0f;  // 1 per length; keeps growing while a looping state runs
    float length = 1.0f;          // seconds
    float speed = 1.0f;
    bool loop = true;
    bool isName(std::string_view name) const;
};

class Animator : public Component {
    BL_COMPONENT(Animator)

public:
    // FNV-1a over the name's bytes, as a signed 32-bit number: stable across runs and machines.
    static int stringToHash(std::string_view name);

    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller);
    // A copy keeps controller, speed and the enabled flag; it starts afresh in the default state.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    // Resets parameters to the controller's defaults and enters its default state.
    void setController(std::shared_ptr<AnimatorController> controller);
    float speed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }

    // ---- parameters, by name or by hash ----
    void setBool(std::string_view name, bool value);
    void setBool(int id, bool value);
    bool getBool(std::string_view name) const;
    bool getBool(int id) const;
    void setFloat(std::string_view name, float value);
    void setFloat(int id, float value);
    float getFloat(std::string_view name) const;
    float getFloat(int id) const;
    void setInteger(std::string_view name, int value);
    void setInteger(int id, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int id) const;
    void setTrigger(std::string_view name);
    void setTrigger(int id);
    void resetTrigger(std::string_view name);
    void resetTrigger(int id);
    bool getTrigger(int id) const;  // set and not yet consumed
    bool hasParameter(int id) const;

    // ---- states ----
    void play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
    // Blends into the state over `normalizedTransitionDuration` lengths of the current state; the
    // target starts at `normalizedTimeOffset`; `normalizedTransitionTime` of the blend counts as done.
    void crossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1, float normalizedTimeOffset = 0.0f,
                   float normalizedTransitionTime = 0.0f);
    void crossFade(int stateHash, float normalizedTransitionDuration, int layer = -1, float normalizedTimeOffset = 0.0f,
                   float normalizedTransitionTime = 0.0f);
    void crossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float fixedTimeOffset = 0.0f);

    // During a blend, the current state is the one being left and the next one the target.
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    AnimatorStateInfo nextStateInfo(int layer = 0) const;  // all zero when not in a blend
    bool isInTransition(int layer = 0) const;
    int layerCount() const { return 1; }

    // Moves the animator on by `seconds` (times speed) and takes due transitions; update() does it
    // with the frame's time.
    void step(float seconds);

    void awake() override;
    void update() override;

private:
    struct Parameter {
        int hash;
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct StatePlay {
        int hash = 0;
        float time = 0.0f;  // seconds into the state
        float length = 1.0f;
        float speed = 1.0f;
        bool loop = true;
    };
    struct Blend {
        StatePlay target;
        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    Parameter* parameter(int id, AnimatorParameterType type, const char* method, std::string_view name, bool createIfFree);
    const Parameter* parameter(int id, AnimatorParameterType type, const char* method, std::string_view name) const;
    std::optional<StatePlay> stateFor(int hash, const char* method);
    void checkLayer(int layer, const char* method) const;
    void resetToController();
    // A transition's names as hashes, made once per controller rather than every frame.
    struct TransitionKeys {
        int from = 0;
        int to = 0;
        bool fromAny = false;
        std::vector<int> conditions;  // one per condition, in order
    };
    const std::vector<TransitionKeys>& transitionKeys();
    bool conditionsHold(const AnimatorTransition& transition, const TransitionKeys& keys) const;
    void takeTransitions();
    void startBlend(StatePlay target, float seconds, float doneFraction);
    static AnimatorStateInfo infoOf(const StatePlay& play);

    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1.0f;
    bool _initialised = false;
    std::vector<Parameter> _parameters;
    StatePlay _current;
    std::optional<Blend> _blend;
    std::vector<TransitionKeys> _transitionKeys;
    const AnimatorController* _keysFor = nullptr;  // the controller _transitionKeys were made from
    BOOST_DESCRIBE_CLASS(Animator, (Component), (), (), (_controller, _speed))
};

}  // namespace engine
