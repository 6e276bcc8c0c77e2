#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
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

std::string describe(int id, std::string_view name) {
    return name.empty() ? "with hash " + std::to_string(id) : "\"" + std::string(name) + "\"";
}

}  // namespace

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

Animator::Animator(const Animator& other) : Component(other), _controller(other._controller), _speed(other._speed) {}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _keysFor = nullptr;
    resetToController();
}

void Animator::awake() {
    if (!_initialised) resetToController();
}

void Animator::resetToController() {
    _initialised = true;
    _parameters.clear();
    _blend.reset();
    _current = StatePlay{};
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->parameters())
        _parameters.push_back({stringToHash(p.name), p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    if (const AnimatorStateDefinition* s = _controller->defaultState())
        _current = {stringToHash(s->name), 0.0f, s->length, s->speed, s->loop};
}

// ---------------------------------------------------------------- parameters

Animator::Parameter* Animator::parameter(int id, AnimatorParameterType type, const char* method, std::string_view name, bool createIfFree) {
    if (!_initialised) resetToController();
    auto it = std::find_if(_parameters.begin(), _parameters.end(), [&](const Parameter& p) { return p.hash == id; });
    if (it == _parameters.end()) {
        if (_controller) {
            Log::warning("[Animator::" + std::string(method) + "] Parameter " + describe(id, name) + " does not exist in \"" +
                         _controller->name() + "\" on \"" + gameObject().name() + "\".");
            return nullptr;
        }
        if (!createIfFree) return nullptr;
        _parameters.push_back({id, std::string(name), type});
        return &_parameters.back();
    }
    if (it->type != type) {
        Log::warning("[Animator::" + std::string(method) + "] Parameter " + describe(id, name.empty() ? it->name : name) + " is a " +
                     parameterTypeName(it->type) + ", not a " + parameterTypeName(type) + ".");
        return nullptr;
    }
    return &*it;
}

const Animator::Parameter* Animator::parameter(int id, AnimatorParameterType type, const char* method, std::string_view name) const {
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
    if (!_controller) return StatePlay{hash, 0.0f, 1.0f, 1.0f, true};
    const AnimatorStateDefinition* s = _controller->findState(hash);
    if (!s) {
        Log::warning("[Animator::" + std::string(method) + "] State with hash " + std::to_string(hash) + " could not be found in \"" +
                     _controller->name() + "\" on \"" + gameObject().name() + "\".");
        return std::nullopt;
    }
    return StatePlay{hash, 0.0f, s->length, s->speed, s->loop};
}

void Animator::play(std::string_view stateName, int layer, float normalizedTime) { play(stringToHash(stateName), layer, normalizedTime); }

void Animator::play(int stateHash, int layer, float normalizedTime) {
    checkLayer(layer, "play");
    std::optional<StatePlay> state = stateFor(stateHash, "play");
    if (!state) return;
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
    startBlend(*state, std::max(0.0f, normalizedTransitionDuration) * _current.length, normalizedTransitionTime);
}

void Animator::crossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    checkLayer(layer, "crossFadeInFixedTime");
    std::optional<StatePlay> state = stateFor(stateHash, "crossFadeInFixedTime");
    if (!state) return;
    state->time = fixedTimeOffset;
    startBlend(*state, std::max(0.0f, seconds), 0.0f);
}

void Animator::startBlend(StatePlay target, float seconds, float doneFraction) {
    if (seconds <= 0.0f || doneFraction >= 1.0f) {
        _current = target;
        _blend.reset();
        return;
    }
    _blend = Blend{target, seconds, std::clamp(doneFraction, 0.0f, 1.0f) * seconds};
}

AnimatorStateInfo Animator::infoOf(const StatePlay& play) {
    return {play.hash, play.time / play.length, play.length, play.speed, play.loop};
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    checkLayer(layer, "currentStateInfo");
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

void Animator::step(float seconds) {
    if (!_initialised) resetToController();
    const float dt = seconds * _speed;
    auto advance = [dt](StatePlay& play) {
        play.time += dt * play.speed;
        if (!play.loop) play.time = std::min(play.time, play.length);  // a one-shot state holds its last pose
    };
    advance(_current);
    if (_blend) {
        advance(_blend->target);
        _blend->elapsed += dt;
        if (_blend->elapsed >= _blend->duration) {
            _current = _blend->target;
            _blend.reset();
        }
        return;  // no new transition while one is under way
    }
    takeTransitions();
}

const std::vector<Animator::TransitionKeys>& Animator::transitionKeys() {
    // Controllers only ever gain transitions, so a count that still matches means the keys do.
    const auto& transitions = _controller->transitions();
    if (_keysFor == _controller.get() && _transitionKeys.size() == transitions.size()) return _transitionKeys;
    _transitionKeys.clear();
    _transitionKeys.reserve(transitions.size());
    for (const AnimatorTransition& t : transitions) {
        TransitionKeys keys;
        keys.fromAny = t.from == AnimatorTransition::ANY_STATE;
        keys.from = stringToHash(t.from);
        keys.to = stringToHash(t.to);
        for (const AnimatorCondition& c : t.conditions) keys.conditions.push_back(stringToHash(c.parameter));
        _transitionKeys.push_back(std::move(keys));
    }
    _keysFor = _controller.get();
    return _transitionKeys;
}

bool Animator::conditionsHold(const AnimatorTransition& transition, const TransitionKeys& keys) const {
    for (std::size_t ci = 0; ci < transition.conditions.size(); ++ci) {
        const AnimatorCondition& c = transition.conditions[ci];
        const int id = keys.conditions[ci];
        auto it = std::find_if(_parameters.begin(), _parameters.end(), [&](const Parameter& p) { return p.hash == id; });
        if (it == _parameters.end()) return false;
        const float value = it->type == AnimatorParameterType::Float ? it->f : static_cast<float>(it->i);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = it->b; break;
            case AnimatorConditionMode::IfNot: holds = !it->b; break;
            case AnimatorConditionMode::Greater: holds = value > c.threshold; break;
            case AnimatorConditionMode::Less: holds = value < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = it->i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = it->i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    if (transition.hasExitTime && _current.time / _current.length < transition.exitTime) return false;
    return true;
}

void Animator::takeTransitions() {
    if (!_controller) return;
    const auto& transitions = _controller->transitions();
    const auto& keys = transitionKeys();
    for (std::size_t ti = 0; ti < transitions.size(); ++ti) {
        const AnimatorTransition& t = transitions[ti];
        const TransitionKeys& k = keys[ti];
        const int target = k.to;
        if (k.fromAny ? target == _current.hash : k.from != _current.hash) continue;
        const AnimatorStateDefinition* s = _controller->findState(target);
        if (!s || !conditionsHold(t, k)) continue;  // content may name a state the controller lacks
        for (const AnimatorCondition& c : t.conditions)
            for (Parameter& p : _parameters)
                if (p.type == AnimatorParameterType::Trigger && p.name == c.parameter) p.b = false;
        startBlend(StatePlay{target, 0.0f, s->length, s->speed, s->loop}, t.duration, 0.0f);
        return;
    }
}

}  // namespace engine
