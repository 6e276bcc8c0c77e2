/*
 * Plays the states of a controller and writes the resulting pose to the transforms below the
 * object. update() moves the current state and a running blend forward in time and, when no blend
 * is running, looks for a transition to take; lateUpdate() samples the clips and writes the pose.
 * Parameters are private copies of the controller's, found by name hash. Playing states and
 * transition keys refer to them by index, so resetToController() replaces all of these together.
 * Setting a parameter or playing a state initialises the animator if awake() has not run yet.
 */
#include "engine/render/Animator.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/FrameShown.h"

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace engine {

namespace {

const char* parameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// The name is empty when the caller passed a hash, and the message then shows the number instead.
std::string describe(int id, std::string_view name) {
    return name.empty() ? "with hash " + std::to_string(id) : "\"" + std::string(name) + "\"";
}

}  // namespace

// This is 32-bit FNV-1a. The arithmetic is unsigned so that overflow wraps by definition, and the
// result may be negative once cast to int. An empty name gives the non-zero start value. Lookups
// compare hashes alone, so two names with the same hash would count as the same parameter or
// state.
int Animator::stringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::isName(std::string_view name) const { return shortNameHash == Animator::stringToHash(name); }

Animator::Animator(std::shared_ptr<AnimatorController> controller) : _controller(std::move(controller)) {}

// Parameter values, the playing state and the bindings are not copied; the bindings point at
// transforms below the source object.
Animator::Animator(const Animator& other) : Component(other), _controller(other._controller), _speed(other._speed) {}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _keysFor = nullptr;
    // Targets of the old clips must go, or applyPose() would keep writing their rest poses under
    // the new controller.
    clearBindings();
    resetToController();
}

void Animator::awake() {
    // A play() or a setter called before awake() has already done the reset; a second one would
    // throw its effect away.
    if (!_initialised) resetToController();
}

void Animator::resetToController() {
    _initialised = true;
    // Counts as a write, so a settled verdict reached with the old values no longer matches in
    // takeTransitions().
    ++_parameterWrites;
    _keysFor = nullptr;  // the keys hold indices into _parameters
    _parameters.clear();
    _blend.reset();
    _current = StatePlay{};
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->parameters())
        _parameters.push_back({stringToHash(p.name), p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    // Has to follow the parameter loop, because playOf() looks up indices in _parameters. Without
    // a default state _current stays as constructed.
    if (const AnimatorStateDefinition* s = _controller->defaultState()) _current = playOf(*s);
}

// Copies the definition's values at time 0, which callers then move to their own start offset. The
// copy means a later change to the definition's speed or length does not reach a state that is
// already playing. The two parameter names become indices here, so no name search is needed per
// step.
Animator::StatePlay Animator::playOf(const AnimatorStateDefinition& state) const {
    return {stringToHash(state.name), 0.0f, state.length, state.speed, state.loop, state.clip,
            parameterIndex(state.speedParameter), parameterIndex(state.cycleOffsetParameter)};
}

int Animator::parameterIndex(const std::string& name) const {
    if (name.empty()) return -1;
    // A parameter of the right name but another type is passed over, and so counts as missing.
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].type == AnimatorParameterType::Float && _parameters[i].name == name) return static_cast<int>(i);
    return -1;  // content may name a parameter the controller lacks: the state runs at its own speed
}

float Animator::speedFactor(const StatePlay& play) const {
    // Parameter indices are taken when the state is played and _parameters only grows until the next reset.
    if (play.speedParameter >= 0) BL_ASSERT_INDEX(play.speedParameter, _parameters.size());
    // The parameter multiplies the state's speed and is read on each step, so a change acts at
    // once: speed 2 with a parameter of 0.5 runs at 1.
    return play.speedParameter < 0 ? play.speed : play.speed * _parameters[static_cast<std::size_t>(play.speedParameter)].f;
}

// ---------------------------------------------------------------- parameters

Animator::Parameter* Animator::parameter(int id, AnimatorParameterType type, const char* method, std::string_view name, bool createIfFree) {
    if (!_initialised) resetToController();
    // The count rises even when the lookup then fails or the value does not change; the cost is
    // one more scan of the transitions.
    if (createIfFree) ++_parameterWrites;  // the setters' path; the getters come through the const overload
    auto it = std::find_if(_parameters.begin(), _parameters.end(), [&](const Parameter& p) { return p.hash == id; });
    if (it == _parameters.end()) {
        // With a controller the set of parameters is fixed, and an unknown one is warned about.
        // Without a controller a setter creates the parameter on first use, and a getter quietly
        // falls back to its default.
        if (_controller) {
            Log::warning("[Animator::" + std::string(method) + "] Parameter " + describe(id, name) + " does not exist in \"" +
                         _controller->name() + "\" on \"" + gameObject().name() + "\".");
            return nullptr;
        }
        if (!createIfFree) return nullptr;
        // Adding may move the vector's storage, so the returned pointer is for immediate use.
        // Indices stay right.
        _parameters.push_back({id, std::string(name), type});
        return &_parameters.back();
    }
    // A free parameter keeps the type of the setter that created it: after setFloat("x"), a
    // setBool("x") warns and changes nothing.
    if (it->type != type) {
        Log::warning("[Animator::" + std::string(method) + "] Parameter " + describe(id, name.empty() ? it->name : name) + " is a " +
                     parameterTypeName(it->type) + ", not a " + parameterTypeName(type) + ".");
        return nullptr;
    }
    return &*it;
}

const Animator::Parameter* Animator::parameter(int id, AnimatorParameterType type, const char* method, std::string_view name) const {
    // The cast is needed for the lazy reset. Passing false keeps a getter from creating a
    // parameter or counting as a write.
    return const_cast<Animator*>(this)->parameter(id, type, method, name, false);
}

void Animator::setBool(std::string_view name, bool value) {
    if (Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Bool, "setBool", name, true)) p->b = value;
}
void Animator::setBool(int id, bool value) {
    if (Parameter* p = parameter(id, AnimatorParameterType::Bool, "setBool", {}, true)) p->b = value;
}
bool Animator::getBool(std::string_view name) const {
    const Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Bool, "getBool", name);
    return p && p->b;
}
bool Animator::getBool(int id) const {
    const Parameter* p = parameter(id, AnimatorParameterType::Bool, "getBool", {});
    return p && p->b;
}
void Animator::setFloat(std::string_view name, float value) {
    if (Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Float, "setFloat", name, true)) p->f = value;
}
void Animator::setFloat(int id, float value) {
    if (Parameter* p = parameter(id, AnimatorParameterType::Float, "setFloat", {}, true)) p->f = value;
}
float Animator::getFloat(std::string_view name) const {
    const Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Float, "getFloat", name);
    return p ? p->f : 0.0f;
}
float Animator::getFloat(int id) const {
    const Parameter* p = parameter(id, AnimatorParameterType::Float, "getFloat", {});
    return p ? p->f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
    if (Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Int, "setInteger", name, true)) p->i = value;
}
void Animator::setInteger(int id, int value) {
    if (Parameter* p = parameter(id, AnimatorParameterType::Int, "setInteger", {}, true)) p->i = value;
}
int Animator::getInteger(std::string_view name) const {
    const Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Int, "getInteger", name);
    return p ? p->i : 0;
}
int Animator::getInteger(int id) const {
    const Parameter* p = parameter(id, AnimatorParameterType::Int, "getInteger", {});
    return p ? p->i : 0;
}
// A trigger is stored in the bool field and stays raised until a transition that tests it is
// taken, resetTrigger() is called or the animator is reset.
void Animator::setTrigger(std::string_view name) {
    if (Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Trigger, "setTrigger", name, true)) p->b = true;
}
void Animator::setTrigger(int id) {
    if (Parameter* p = parameter(id, AnimatorParameterType::Trigger, "setTrigger", {}, true)) p->b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (Parameter* p = parameter(stringToHash(name), AnimatorParameterType::Trigger, "resetTrigger", name, true)) p->b = false;
}
void Animator::resetTrigger(int id) {
    if (Parameter* p = parameter(id, AnimatorParameterType::Trigger, "resetTrigger", {}, true)) p->b = false;
}
bool Animator::getTrigger(int id) const {
    const Parameter* p = parameter(id, AnimatorParameterType::Trigger, "getTrigger", {});
    return p && p->b;
}
// Unlike the getters, this gives no warning for an unknown id, so it suits a test before a set.
// The parameter's type is not looked at.
bool Animator::hasParameter(int id) const {
    if (!_initialised) const_cast<Animator*>(this)->resetToController();
    return std::any_of(_parameters.begin(), _parameters.end(), [&](const Parameter& p) { return p.hash == id; });
}

// ---------------------------------------------------------------- states

void Animator::checkLayer(int layer, const char* method) const {
    if (layer != 0 && layer != -1)
        throw std::out_of_range("[Animator::" + std::string(method) + "] Layer " + std::to_string(layer) +
                                " does not exist; an animator has one layer: pass 0, or -1 for all.");
}

std::optional<Animator::StatePlay> Animator::stateFor(int hash, const char* method) {
    if (!_initialised) resetToController();
    // Without a controller any hash is accepted as a state: one second long, speed 1, looping and
    // with no clip. Code can then play and query states that have no motion behind them.
    if (!_controller) return StatePlay{hash, 0.0f, 1.0f, 1.0f, true, nullptr, -1, -1};
    const AnimatorStateDefinition* s = _controller->findState(hash);
    if (!s) {
        Log::warning("[Animator::" + std::string(method) + "] State with hash " + std::to_string(hash) + " could not be found in \"" +
                     _controller->name() + "\" on \"" + gameObject().name() + "\".");
        // Callers return on an empty result, so an unknown state leaves the current one and a
        // running blend as they were.
        return std::nullopt;
    }
    return playOf(*s);
}

void Animator::play(std::string_view stateName, int layer, float normalizedTime) { play(stringToHash(stateName), layer, normalizedTime); }

void Animator::play(int stateHash, int layer, float normalizedTime) {
    checkLayer(layer, "play");
    std::optional<StatePlay> state = stateFor(stateHash, "play");
    if (!state) return;
    // Converts a fraction to seconds: 0.5 in a state of 2 seconds starts it at 1 second.
    state->time = normalizedTime * state->length;
    _current = *state;
    _blend.reset();
}

void Animator::crossFade(std::string_view stateName, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                         float normalizedTransitionTime) {
    crossFade(stringToHash(stateName), normalizedTransitionDuration, layer, normalizedTimeOffset, normalizedTransitionTime);
}

void Animator::crossFade(int stateHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                         float normalizedTransitionTime) {
    checkLayer(layer, "crossFade");
    std::optional<StatePlay> state = stateFor(stateHash, "crossFade");
    if (!state) return;
    state->time = normalizedTimeOffset * state->length;
    // The duration is a fraction of the current state's length, not the target's: 0.25 out of a 2
    // second state blends for 0.5 seconds. The start offset above is a fraction of the target's
    // length.
    startBlend(*state, std::max(0.0f, normalizedTransitionDuration) * _current.length, normalizedTransitionTime);
}

void Animator::crossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    checkLayer(layer, "crossFadeInFixedTime");
    std::optional<StatePlay> state = stateFor(stateHash, "crossFadeInFixedTime");
    if (!state) return;
    // Here the offset is already in seconds, unlike the fraction that crossFade() takes.
    state->time = fixedTimeOffset;
    startBlend(*state, std::max(0.0f, seconds), 0.0f);
}

// Replaces a blend that is under way. The new one starts from _current, which is still the
// outgoing state of the old blend, and the old target is dropped.
void Animator::startBlend(StatePlay target, float seconds, float doneFraction) {
    // A blend with no time left is never stored; the target becomes current at once.
    if (seconds <= 0.0f || doneFraction >= 1.0f) {
        _current = target;
        _blend.reset();
        return;
    }
    // A blend that enters part way starts with that share of its time spent: 0.25 of 0.4 seconds
    // sets elapsed to 0.1.
    _blend = Blend{target, seconds, std::clamp(doneFraction, 0.0f, 1.0f) * seconds};
}

AnimatorStateInfo Animator::infoOf(const StatePlay& play) {
    // The normalized time is not wrapped, so 2.5 means halfway through the third pass of a loop.
    // The speed is the state's own, without the factor from its speed parameter.
    return {play.hash, play.time / play.length, play.length, play.speed, play.loop};
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    checkLayer(layer, "currentStateInfo");
    // During a blend this is still the outgoing state; the incoming one is reported by
    // nextStateInfo().
    return infoOf(_current);
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    checkLayer(layer, "nextStateInfo");
    if (!_blend) return {0, 0.0f, 0.0f, 0.0f, false};
    return infoOf(_blend->target);
}

bool Animator::isInTransition(int layer) const {
    checkLayer(layer, "isInTransition");
    return _blend.has_value();
}

// ---------------------------------------------------------------- time

void Animator::update() { step(Time::deltaTime()); }

// Moves time on without touching transforms. The animator's speed scales states and blends alike,
// while a state's own speed and its parameter scale that state alone. A looping state's time keeps
// growing here and is wrapped when it is sampled, which lets exit times count whole passes.
void Animator::step(float seconds) {
    if (!_initialised) resetToController();
    const float dt = seconds * _speed;
    auto advance = [this, dt](StatePlay& play) {
        play.time += dt * speedFactor(play);
        if (!play.loop) play.time = std::min(play.time, play.length);  // a one-shot state holds its last pose
    };
    advance(_current);
    if (_blend) {
        // Both states run during a blend, so the incoming one is already in motion when it takes
        // over.
        advance(_blend->target);
        _blend->elapsed += dt;
        if (_blend->elapsed >= _blend->duration) {
            // The target brings its advanced time along, so the motion carries on without a jump.
            // Its own transitions are first tried on the next step.
            _current = _blend->target;
            _blend.reset();
        }
        return;  // no new transition while one is under way
    }
    takeTransitions();
}

// The state count matters because a transition may name a state that is added later; the keys must
// then be remade to find it.
bool Animator::keysCurrent() const {
    return _keysFor == _controller.get() && _transitionKeys.size() == _controller->transitions().size() &&
           _keysStateCount == _controller->states().size();
}

const std::vector<Animator::TransitionKeys>& Animator::transitionKeys() {
    // Controllers only ever gain states and transitions, so counts that still match mean the keys do.
    const auto& transitions = _controller->transitions();
    const auto& states = _controller->states();
    if (keysCurrent()) return _transitionKeys;
    _settled = false;  // made from other transitions
    _transitionKeys.clear();
    _transitionKeys.reserve(transitions.size());
    for (const AnimatorTransition& t : transitions) {
        TransitionKeys keys;
        keys.fromAny = t.from == AnimatorTransition::ANY_STATE;
        keys.from = stringToHash(t.from);
        keys.to = stringToHash(t.to);
        // The index is set once, so the first of several states with the same name wins.
        for (std::size_t i = 0; i < states.size(); ++i)
            if (keys.toState < 0 && states[i].name == t.to) keys.toState = static_cast<int>(i);
        for (const AnimatorCondition& c : t.conditions) {
            const int id = stringToHash(c.parameter);
            auto it = std::find_if(_parameters.begin(), _parameters.end(), [&](const Parameter& p) { return p.hash == id; });
            // -1 marks a parameter the controller lacks, and its condition never holds. Parameters
            // are not added while a controller is set, so the indices stay right until the next
            // reset.
            keys.conditions.push_back(it == _parameters.end() ? -1 : static_cast<int>(it - _parameters.begin()));
        }
        _transitionKeys.push_back(std::move(keys));
    }
    _keysFor = _controller.get();
    _keysStateCount = states.size();
    return _transitionKeys;
}

// All conditions must hold, and the exit time too if there is one. With neither conditions nor an
// exit time, the transition is taken on the first scan that reaches it.
bool Animator::conditionsHold(const AnimatorTransition& transition, const TransitionKeys& keys) const {
    // The keys are remade only when the counts of transitions or states change, never for a condition added in place.
    BL_ASSERT(keys.conditions.size() == transition.conditions.size(), "transition keys out of step with their transition's conditions");
    for (std::size_t ci = 0; ci < transition.conditions.size(); ++ci) {
        const AnimatorCondition& c = transition.conditions[ci];
        const int index = keys.conditions[ci];
        if (index < 0) return false;
        BL_ASSERT_INDEX(index, _parameters.size());
        const Parameter& p = _parameters[static_cast<std::size_t>(index)];
        const float value = p.type == AnimatorParameterType::Float ? p.f : static_cast<float>(p.i);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = p.b; break;
            case AnimatorConditionMode::IfNot: holds = !p.b; break;
            case AnimatorConditionMode::Greater: holds = value > c.threshold; break;
            case AnimatorConditionMode::Less: holds = value < c.threshold; break;
            // The threshold is cut to a whole number first, so 2.9 compares as 2.
            case AnimatorConditionMode::Equals: holds = p.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = p.i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    // Uses the unwrapped time: an exit time of 0.75 in a 2 second state is reached at 1.5 seconds,
    // and 1.5 in a looping state means halfway through the second pass. A one-shot state stops at
    // 1, so a later exit time is never reached there.
    if (transition.hasExitTime && _current.time / _current.length < transition.exitTime) return false;
    return true;
}

void Animator::takeTransitions() {
    if (!_controller) return;
    // Settled holds only for the keys it was found with, and a remake of the keys clears it.
    if (_settled && _settledState == _current.hash && _settledWrites == _parameterWrites && keysCurrent()) return;
    const auto& transitions = _controller->transitions();
    const auto& keys = transitionKeys();
    bool waitsOnTime = false;
    for (std::size_t ti = 0; ti < transitions.size(); ++ti) {
        const AnimatorTransition& t = transitions[ti];
        const TransitionKeys& k = keys[ti];
        // A transition from any state is skipped when it leads to the current state; otherwise a
        // lasting condition would restart that state again and again.
        if (k.fromAny ? k.to == _current.hash : k.from != _current.hash) continue;
        if (k.toState < 0) continue;  // content may name a state the controller lacks
        // Noted before the conditions are tested, because an exit time can be reached without any
        // parameter write. One such candidate keeps the scan running on each step.
        waitsOnTime = waitsOnTime || t.hasExitTime;
        if (!conditionsHold(t, k)) continue;
        // Lowering the triggers below is not counted as a write, so the verdict is withdrawn by
        // hand.
        _settled = false;
        // Lowers just the triggers this transition tests; others stay raised for a later one.
        for (std::size_t ci = 0; ci < k.conditions.size(); ++ci)
            if (k.conditions[ci] >= 0 && _parameters[static_cast<std::size_t>(k.conditions[ci])].type == AnimatorParameterType::Trigger)
                _parameters[static_cast<std::size_t>(k.conditions[ci])].b = false;
        // Transitions are tried in the controller's order and the first that holds wins, at most
        // one per step. The target starts at time 0, and the duration is in seconds.
        startBlend(playOf(_controller->states()[static_cast<std::size_t>(k.toState)]), t.duration, 0.0f);
        return;
    }
    _settled = !waitsOnTime;
    _settledState = _current.hash;
    _settledWrites = _parameterWrites;
}

}  // namespace engine

// ---------------------------------------------------------------- poses

namespace engine {

void Animator::lateUpdate() {
    // When the pose is skipped the state times still advance in update(), so the next pose written
    // is the right one for its moment.
    if (frameShown()) applyPose();
}

// Both lists go together, since the clip entries hold indices into _poseTargets.
void Animator::clearBindings() {
    _poseTargets.clear();
    _clipTargets.clear();
}

// Looks each path up again but keeps the entries and their order, so indices held by _clipTargets
// stay valid.
void Animator::rebind() {
    for (PoseTarget& target : _poseTargets) resolve(target);
    _boundChildCount = transform().childCount();
}

void Animator::resolve(PoseTarget& target) {
    Transform* found = target.path.empty() ? &transform() : transform().find(target.path);
    if (!found) {
        target.transform.reset();
        // The flag limits the warning to once per target, however often the path is looked up
        // again.
        if (!target.reported) {
            target.reported = true;
            Log::warning("[Animator::lateUpdate] \"" + gameObject().name() + "\" has no \"" + target.path +
                         "\" below it for the clips of \"" + (_controller ? _controller->name() : std::string("?")) +
                         "\"; its curves are skipped.");
        }
        return;
    }
    // The rest pose is taken only when the path leads to a different transform. Taking it again
    // from the same one during playback would record an animated pose as the rest.
    if (target.transform.get() != found) {
        target.transform = Ref<Transform>(found);
        target.rest = {found->localPosition(), found->localRotation(), found->localScale()};
    }
}

// Finds or makes the list that maps each curve of a clip to an entry in _poseTargets. Curves with
// the same path share one entry, across clips too, which is what lets two clips blend on the same
// transform. The curve count is part of the match, so a clip that has gained a curve is bound
// anew.
int Animator::clipTargets(const std::shared_ptr<AnimationClip>& clip) {
    for (std::size_t i = 0; i < _clipTargets.size(); ++i)
        if (_clipTargets[i].clip == clip && _clipTargets[i].curveCount == clip->curves().size()) return static_cast<int>(i);
    ClipTargets bound{clip, clip->curves().size(), {}};
    bound.targets.reserve(bound.curveCount);
    for (const AnimationCurve& curve : clip->curves()) {
        auto it = std::find_if(_poseTargets.begin(), _poseTargets.end(), [&](const PoseTarget& t) { return t.path == curve.path; });
        if (it == _poseTargets.end()) {
            _poseTargets.push_back({curve.path, {}, {}, false});
            resolve(_poseTargets.back());
            // The iterator is taken again because push_back may have moved the storage.
            it = _poseTargets.end() - 1;
        }
        bound.targets.push_back(static_cast<int>(it - _poseTargets.begin()));
    }
    _boundChildCount = transform().childCount();
    _clipTargets.push_back(std::move(bound));
    // An index is returned, not a reference, because binding a second clip may move the vector.
    return static_cast<int>(_clipTargets.size() - 1);
}

bool Animator::bindingsStale() const {
    // A changed child count can mean that a path missing before now exists, or that it now leads
    // to another transform.
    if (transform().childCount() != _boundChildCount) return true;
    for (const PoseTarget& target : _poseTargets) {
        if (target.transform.id().valid() && !target.transform) return true;  // destroyed
        if (const Transform* t = target.transform.get(); t && !t->isChildOf(transform())) return true;  // moved elsewhere
    }
    return false;
}

void Animator::sampleInto(const StatePlay& play, const ClipTargets& targets, std::vector<LocalPose>& pose) const {
    const AnimationClip& clip = *targets.clip;
    // The state's length sets the pace and the clip is stretched to fit. At 2.5 seconds in a
    // looping 2 second state with an offset of 0.5, the phase is 1.75, wraps to 0.75 and samples a
    // 0.5 second clip at 0.375 seconds.
    float phase = play.time / play.length;
    if (play.cycleOffsetParameter >= 0) {
        BL_ASSERT_INDEX(play.cycleOffsetParameter, _parameters.size());
        phase += _parameters[static_cast<std::size_t>(play.cycleOffsetParameter)].f;
    }
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75. A state that does not
    // loop stays on its first or last pose.
    phase = play.loop ? phase - std::floor(phase) : std::clamp(phase, 0.0f, 1.0f);
    const float seconds = phase * clip.length();
    const auto& curves = clip.curves();
    for (std::size_t i = 0; i < curves.size() && i < targets.targets.size(); ++i) {
        // Targets index _poseTargets, and the pose was sized to it after the clips were bound.
        BL_ASSERT_INDEX(targets.targets[i], pose.size());
        // Overwrites just the property the curve drives, so the caller must fill the pose with
        // rest values first. If two curves drive the same property of one path, the later one
        // wins.
        LocalPose& p = pose[static_cast<std::size_t>(targets.targets[i])];
        const glm::vec3 value = curves[i].sample(seconds);
        switch (curves[i].property) {
            case AnimatedProperty::LocalPosition: p.position = value; break;
            case AnimatedProperty::LocalEulerAngles: p.rotation = glm::quat(glm::radians(value)); break;  // as setLocalEulerAngles
            case AnimatedProperty::LocalScale: p.scale = value; break;
        }
    }
}

// Builds the whole pose in local buffers and writes it to the transforms at the end, so sampling
// and blending never read back a half-written pose.
void Animator::applyPose() {
    if (!_initialised) resetToController();
    const bool blending = _blend && _blend->target.clip;
    // Once a target is bound the work goes on even when neither state has a clip, because the
    // transforms must still return to rest.
    if (!_current.clip && !blending && _poseTargets.empty()) return;  // nothing has ever moved

    // Both clips are bound before the buffers are sized, since binding may add pose targets. Stale
    // targets are resolved next, as that can change the rest poses copied below.
    const int current = _current.clip ? clipTargets(_current.clip) : -1;
    const int next = blending ? clipTargets(_blend->target.clip) : -1;
    if (bindingsStale()) rebind();

    _pose.resize(_poseTargets.size());
    // Each pose starts from rest, so a property the playing clip does not drive goes back to its
    // rest value instead of keeping what an earlier clip left.
    for (std::size_t i = 0; i < _poseTargets.size(); ++i) _pose[i] = _poseTargets[i].rest;
    if (current >= 0) sampleInto(_current, _clipTargets[static_cast<std::size_t>(current)], _pose);
    // Tests the blend itself, not its clip: a target state without a clip fades towards the rest
    // pose.
    if (_blend) {
        _blendPose.resize(_poseTargets.size());
        for (std::size_t i = 0; i < _poseTargets.size(); ++i) _blendPose[i] = _poseTargets[i].rest;
        if (next >= 0) sampleInto(_blend->target, _clipTargets[static_cast<std::size_t>(next)], _blendPose);
        // The weight runs linearly from the current state to the target: 0.1 seconds into a 0.4
        // second blend gives 0.25.
        const float w = _blend->duration > 0.0f ? std::clamp(_blend->elapsed / _blend->duration, 0.0f, 1.0f) : 1.0f;
        for (std::size_t i = 0; i < _pose.size(); ++i) {
            _pose[i].position = glm::mix(_pose[i].position, _blendPose[i].position, w);
            _pose[i].rotation = glm::slerp(_pose[i].rotation, _blendPose[i].rotation, w);
            _pose[i].scale = glm::mix(_pose[i].scale, _blendPose[i].scale, w);
        }
    }
    for (std::size_t i = 0; i < _poseTargets.size(); ++i) {
        Transform* t = _poseTargets[i].transform.get();
        // A path that was not found keeps its slot so the indices line up, but there is nothing to
        // write to.
        if (!t) continue;
        // All three properties are written, driven by a curve or not, so a local position,
        // rotation or scale that other code sets on a bound transform is replaced here.
        t->setLocalPosition(_pose[i].position);
        t->setLocalRotation(_pose[i].rotation);
        t->setLocalScale(_pose[i].scale);
    }
}

}  // namespace engine
