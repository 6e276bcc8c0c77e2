#pragma once
// The animation controller of an object: named parameters and one layer of states, identified by
// the hash of their names (stringToHash). The animator keeps time, plays and cross-fades states and
// follows its controller's transitions, which is what game code reads back.
//
// Motion: a state with a clip (AnimationClip) poses the transforms its curves name, below this
// object, after all updates of a frame, blending the two states' poses during a transition. Poses
// are only worth their cost when someone looks: without a RenderModule that draws (headless runs,
// the simulator) nothing is sampled and transforms stay as they are. Where the playing clip has no
// curve for a transform that another clip drives, that transform shows its rest pose (as it was when
// first bound), and so does every driven transform in a state without a clip. Paths are resolved
// once, and again when a target goes, leaves the hierarchy or the object's own children change
// (rebind() for deeper changes); a path that names nothing is logged once and skipped.
//
// With a controller (see AnimatorController), only its parameters and states exist: any other name
// logs a warning and is ignored, as does a setter of the wrong type. Without one, parameters come
// into being when first set and play() takes any state (length 1 s, looping).
// Layers: there is one; pass 0 or -1 (all layers) where a layer is asked for.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimatorController.h"

#include <boost/describe/class.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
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
    // Resolves every clip path again.
    void rebind();

    void awake() override;
    void update() override;
    void lateUpdate() override;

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
        std::shared_ptr<AnimationClip> clip;
        int speedParameter = -1;        // index in _parameters, -1: none
        int cycleOffsetParameter = -1;  // likewise
    };
    struct Blend {
        StatePlay target;
        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    Parameter* parameter(int id, AnimatorParameterType type, const char* method, std::string_view name, bool createIfFree);
    const Parameter* parameter(int id, AnimatorParameterType type, const char* method, std::string_view name) const;
    std::optional<StatePlay> stateFor(int hash, const char* method);
    StatePlay playOf(const AnimatorStateDefinition& state) const;
    int parameterIndex(const std::string& name) const;  // -1 when empty or absent
    float speedFactor(const StatePlay& play) const;
    void checkLayer(int layer, const char* method) const;
    void resetToController();
    // A transition's names resolved once per controller rather than every frame.
    struct TransitionKeys {
        int from = 0;  // hashes
        int to = 0;
        bool fromAny = false;
        int toState = -1;             // index in the controller's states; -1: content names a missing state
        std::vector<int> conditions;  // per condition: index in _parameters, -1 when it has none of that name
    };
    const std::vector<TransitionKeys>& transitionKeys();
    // The keys were made for this controller as it stands.
    bool keysCurrent() const;
    bool conditionsHold(const AnimatorTransition& transition, const TransitionKeys& keys) const;
    void takeTransitions();
    void startBlend(StatePlay target, float seconds, float doneFraction);
    static AnimatorStateInfo infoOf(const StatePlay& play);

    // ---- poses ----
    struct LocalPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    struct PoseTarget {
        std::string path;
        Ref<Transform> transform;  // empty while the path names nothing
        LocalPose rest;
        bool reported = false;  // its absence has been logged
    };
    struct ClipTargets {
        std::shared_ptr<AnimationClip> clip;
        std::size_t curveCount = 0;
        std::vector<int> targets;  // per curve: index in _poseTargets
    };
    void applyPose();
    int clipTargets(const std::shared_ptr<AnimationClip>& clip);  // index in _clipTargets
    void resolve(PoseTarget& target);
    bool bindingsStale() const;
    void sampleInto(const StatePlay& play, const ClipTargets& targets, std::vector<LocalPose>& pose) const;
    void clearBindings();

    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1.0f;
    bool _initialised = false;
    std::vector<Parameter> _parameters;
    StatePlay _current;
    std::optional<Blend> _blend;
    // A look at the transitions that took none and had no exit time to wait for: until a parameter is
    // set or the state changes, the same look would take none again.
    std::uint64_t _parameterWrites = 0;  // grows with every setter call and reset
    bool _settled = false;
    int _settledState = 0;
    std::uint64_t _settledWrites = 0;
    std::vector<TransitionKeys> _transitionKeys;
    const AnimatorController* _keysFor = nullptr;  // the controller _transitionKeys were made from
    std::size_t _keysStateCount = 0;                // and its number of states then
    std::vector<PoseTarget> _poseTargets;
    std::vector<ClipTargets> _clipTargets;
    std::size_t _boundChildCount = 0;  // this object's children when the paths were resolved
    std::vector<LocalPose> _pose, _blendPose;  // kept to spare an allocation per frame
    BOOST_DESCRIBE_CLASS(Animator, (Component), (), (), (_controller, _speed))
};

}  // namespace engine
