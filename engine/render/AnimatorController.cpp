/*
 * Builds the description of a state machine and checks each piece as it is added, whether the
 * pieces come from chained calls in code or from JSON text. The add calls look names up in the
 * lists filled so far, so parameters must come before the states and conditions that name them,
 * and states before transitions and the default state. fromJson feeds the same add calls in that
 * order, so both routes share one set of checks. A failed check throws before its list is touched.
 * Lookups walk the lists from the front and return pointers into them, which a later add of the
 * same kind may invalidate.
 */
#include "engine/render/AnimatorController.h"

#include "engine/render/Animator.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

namespace {

// Gives the word used in error messages, spelt as in the JSON "type" member. The "?" after the
// switch is reached only by a number outside the enum, which a cast can produce.
const char* typeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Decides whether a mode can test a parameter of the given type; addTransition refuses the
// condition when it cannot. A float passes with Greater but not with Equals, while an int passes
// with both. A mode outside the enum fits nothing.
bool modeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

// A mistake in a JSON description, with the place it was found.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::create(std::string name) {
    auto c = std::make_shared<AnimatorController>();
    c->setName(std::move(name));
    return c;
}

// The duplicate check compares the names themselves, not their hashes. The parameter is moved into
// the list only after both checks, and the returned reference lets calls be chained.
AnimatorController& AnimatorController::addParameter(AnimatorParameter parameter) {
    if (parameter.name.empty()) throw std::invalid_argument("[AnimatorController::addParameter] A parameter needs a name.");
    if (findParameter(parameter.name))
        throw std::invalid_argument("[AnimatorController::addParameter] Parameter \"" + parameter.name + "\" is declared twice.");
    _parameters.push_back(std::move(parameter));
    return *this;
}

// "*" is refused as a name because a transition's "from" uses it for any state, so a state of that
// name could not be told apart.
AnimatorController& AnimatorController::addState(AnimatorStateDefinition state) {
    if (state.name.empty() || state.name == AnimatorTransition::ANY_STATE)
        throw std::invalid_argument("[AnimatorController::addState] A state needs a name other than \"*\".");
    if (findState(state.name)) throw std::invalid_argument("[AnimatorController::addState] State \"" + state.name + "\" is declared twice.");
    // The negated comparison also refuses NaN, which a plain "length <= 0" would let through.
    if (!(state.length > 0.0f))
        throw std::invalid_argument("[AnimatorController::addState] State \"" + state.name + "\" needs a length above 0 seconds.");
    // One loop covers both optional parameter names by pointing at them in turn. An empty name
    // means none and is skipped; any other must already be declared as a float.
    for (const std::string* named : {&state.speedParameter, &state.cycleOffsetParameter}) {
        if (named->empty()) continue;
        const AnimatorParameter* p = findParameter(*named);
        if (!p || p->type != AnimatorParameterType::Float)
            throw std::invalid_argument("[AnimatorController::addState] State \"" + state.name + "\" names \"" + *named +
                                        "\", which is not a float parameter; add the parameter before the state.");
    }
    _states.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition transition) {
    // Built before the checks because every message below starts with it, and while the transition
    // still owns its strings: the move at the end may empty them.
    const std::string where = "[AnimatorController::addTransition] The transition from \"" + transition.from + "\" to \"" + transition.to + "\" ";
    if (transition.from != AnimatorTransition::ANY_STATE && !findState(transition.from))
        throw std::invalid_argument(where + "starts from an unknown state; add the state first.");
    if (!findState(transition.to)) throw std::invalid_argument(where + "leads to an unknown state; add the state first.");
    if (transition.duration < 0.0f) throw std::invalid_argument(where + "has a negative duration.");
    // Either one is enough: conditions alone, or an exit time alone.
    if (transition.conditions.empty() && !transition.hasExitTime)
        throw std::invalid_argument(where + "has neither conditions nor an exit time, so it would be taken at once, every time.");
    // Each condition is checked against the parameter's declared type, and the first that fails
    // ends the call with nothing added. The threshold is not looked at here.
    for (const AnimatorCondition& c : transition.conditions) {
        const AnimatorParameter* p = findParameter(c.parameter);
        if (!p) throw std::invalid_argument(where + "tests the unknown parameter \"" + c.parameter + "\".");
        if (!modeFits(c.mode, p->type))
            throw std::invalid_argument(where + "tests the " + typeName(p->type) + " parameter \"" + c.parameter +
                                        "\" with a mode that does not fit that type.");
    }
    _transitions.push_back(std::move(transition));
    return *this;
}

// Keeps the name, not a pointer, so states added later cannot leave it dangling when the list
// reallocates. A second call replaces the first choice.
AnimatorController& AnimatorController::setDefaultState(std::string_view name) {
    if (!findState(name)) throw std::invalid_argument("[AnimatorController::setDefaultState] There is no state \"" + std::string(name) + "\".");
    _defaultState = std::string(name);
    return *this;
}

// Falls back to the first state only when no name was set. A name that matches no state, possible
// when the fields are filled without these setters, gives null, not the first state.
const AnimatorStateDefinition* AnimatorController::defaultState() const {
    if (!_defaultState.empty()) return findState(_defaultState);
    return _states.empty() ? nullptr : &_states.front();
}

// Hashes every name on each call, so the cost grows with the number of states. The first match in
// declaration order wins.
const AnimatorStateDefinition* AnimatorController::findState(int nameHash) const {
    for (const auto& s : _states)
        if (Animator::stringToHash(s.name) == nameHash) return &s;
    return nullptr;
}

// Compares whole names, which is why the add calls use this form: two different names sharing a
// hash stay apart.
const AnimatorStateDefinition* AnimatorController::findState(std::string_view name) const {
    for (const auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

// Works as the state lookup by hash does: the names are hashed anew on each call and null means no
// match.
const AnimatorParameter* AnimatorController::findParameter(int nameHash) const {
    for (const auto& p : _parameters)
        if (Animator::stringToHash(p.name) == nameHash) return &p;
    return nullptr;
}

const AnimatorParameter* AnimatorController::findParameter(std::string_view name) const {
    for (const auto& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Turns text into a finished controller or throws a std::runtime_error that starts with the
// source. The controller stays local until the end, so a description that fails halfway leaves
// nothing behind.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(std::string_view text, std::string_view source) {
    const std::string prefix = "[AnimatorController::fromJson] " + std::string(source) + ": ";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(prefix + "not valid JSON (" + e.what() + ").");
    }
    if (!doc.is_object()) throw std::runtime_error(prefix + "the description must be a JSON object.");

    // The source doubles as the controller's name.
    auto controller = create(std::string(source));
    // The place being read, for error messages. The lambdas below capture it by reference, so it
    // must be set before each read that can fail.
    std::string where;
    // Reads an optional member of the expected kind; a member of another kind is a mistake.
    auto member = [&](const nlohmann::json& object, const char* key, nlohmann::json::value_t kind, const char* kindName) -> const nlohmann::json* {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        // The parser stores 2 and 2.0 as different kinds, so a wanted number accepts either; every
        // other kind must match exactly. An explicit null is not the same as an absent member and
        // is refused.
        const bool numberWanted = kind == nlohmann::json::value_t::number_float;
        if (numberWanted ? !it->is_number() : it->type() != kind) throw DescriptionError(where + "." + key + " must be " + kindName);
        // Points into doc, so it is valid only while doc lives unchanged.
        return &*it;
    };
    // Does the same kind check, but absence is a mistake too. An empty string passes here and is
    // left to the add calls to refuse.
    auto requiredString = [&](const nlohmann::json& object, const char* key) {
        const nlohmann::json* v = member(object, key, nlohmann::json::value_t::string, "a string");
        if (!v) throw DescriptionError(where + "." + key + " is missing");
        return v->get<std::string>();
    };
    // Null means the section is absent, and the caller then skips it.
    auto list = [&](const char* key) -> const nlohmann::json* {
        where = key;
        return member(doc, key, nlohmann::json::value_t::array, "an array");
    };

    try {
        // Catches a misspelt section, such as "transition", which would otherwise be passed over
        // in silence. No place is set yet, so the message names just the member.
        for (const auto& known : doc.items())
            if (known.key() != "parameters" && known.key() != "states" && known.key() != "defaultState" && known.key() != "transitions")
                throw DescriptionError("unknown member \"" + known.key() + "\"");

        // Parameters are read first whatever their position in the text, because states and
        // conditions are checked against them.
        if (const nlohmann::json* parameters = list("parameters"))
            for (std::size_t i = 0; i < parameters->size(); ++i) {
                where = "parameters[" + std::to_string(i) + "]";
                const nlohmann::json& p = (*parameters)[i];
                if (!p.is_object()) throw DescriptionError(where + " must be an object");
                AnimatorParameter parameter;
                parameter.name = requiredString(p, "name");
                const std::string type = requiredString(p, "type");
                if (type == "float") parameter.type = AnimatorParameterType::Float;
                else if (type == "int") parameter.type = AnimatorParameterType::Int;
                else if (type == "bool") parameter.type = AnimatorParameterType::Bool;
                else if (type == "trigger") parameter.type = AnimatorParameterType::Trigger;
                else throw DescriptionError(where + ".type \"" + type + "\" is not float, int, bool or trigger");
                // Looked up directly, since the kind expected depends on the type just read. A
                // float takes 1 or 1.5, an int takes 1 but not 1.0, and a trigger has no branch,
                // so any default for it is refused.
                if (auto it = p.find("default"); it != p.end()) {
                    if (parameter.type == AnimatorParameterType::Bool && it->is_boolean()) parameter.defaultBool = it->get<bool>();
                    else if (parameter.type == AnimatorParameterType::Float && it->is_number()) parameter.defaultFloat = it->get<float>();
                    else if (parameter.type == AnimatorParameterType::Int && it->is_number_integer()) parameter.defaultInt = it->get<int>();
                    else throw DescriptionError(where + ".default does not fit the type " + type);
                }
                controller->addParameter(std::move(parameter));
            }

        // Members left out keep the defaults of AnimatorStateDefinition, so {"name": "Idle"} alone
        // is a looping state of 1 second at speed 1.
        if (const nlohmann::json* states = list("states"))
            for (std::size_t i = 0; i < states->size(); ++i) {
                where = "states[" + std::to_string(i) + "]";
                const nlohmann::json& s = (*states)[i];
                if (!s.is_object()) throw DescriptionError(where + " must be an object");
                AnimatorStateDefinition state;
                state.name = requiredString(s, "name");
                if (auto* v = member(s, "length", nlohmann::json::value_t::number_float, "a number")) state.length = v->get<float>();
                if (auto* v = member(s, "speed", nlohmann::json::value_t::number_float, "a number")) state.speed = v->get<float>();
                if (auto* v = member(s, "loop", nlohmann::json::value_t::boolean, "true or false")) state.loop = v->get<bool>();
                if (auto* v = member(s, "speedParameter", nlohmann::json::value_t::string, "a string")) state.speedParameter = v->get<std::string>();
                if (auto* v = member(s, "cycleOffsetParameter", nlohmann::json::value_t::string, "a string"))
                    state.cycleOffsetParameter = v->get<std::string>();
                controller->addState(std::move(state));
            }

        where = "defaultState";
        // Must follow the states, as the name is looked up at once. When absent, the first state
        // serves as default.
        if (auto* v = member(doc, "defaultState", nlohmann::json::value_t::string, "a string")) controller->setDefaultState(v->get<std::string>());

        if (const nlohmann::json* transitions = list("transitions"))
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                where = "transitions[" + std::to_string(i) + "]";
                const nlohmann::json& t = (*transitions)[i];
                if (!t.is_object()) throw DescriptionError(where + " must be an object");
                AnimatorTransition transition;
                transition.from = requiredString(t, "from");
                transition.to = requiredString(t, "to");
                if (auto* v = member(t, "duration", nlohmann::json::value_t::number_float, "a number")) transition.duration = v->get<float>();
                // The member's presence switches the exit time on, so even "exitTime": 0 counts as
                // having one.
                if (auto* v = member(t, "exitTime", nlohmann::json::value_t::number_float, "a number")) {
                    transition.hasExitTime = true;
                    transition.exitTime = v->get<float>();
                }
                // The condition loop overwrites the place, for instance with
                // "transitions[2].conditions[1]". This copy restores "transitions[2]" afterwards,
                // so that what addTransition reports is placed at the transition and not at its
                // last condition.
                const std::string transitionWhere = where;
                if (auto* conditions = member(t, "conditions", nlohmann::json::value_t::array, "an array"))
                    for (std::size_t k = 0; k < conditions->size(); ++k) {
                        where = transitionWhere + ".conditions[" + std::to_string(k) + "]";
                        const nlohmann::json& c = (*conditions)[k];
                        if (!c.is_object()) throw DescriptionError(where + " must be an object");
                        AnimatorCondition condition;
                        condition.parameter = requiredString(c, "parameter");
                        const std::string mode = requiredString(c, "mode");
                        if (mode == "if") condition.mode = AnimatorConditionMode::If;
                        else if (mode == "ifNot") condition.mode = AnimatorConditionMode::IfNot;
                        else if (mode == "greater") condition.mode = AnimatorConditionMode::Greater;
                        else if (mode == "less") condition.mode = AnimatorConditionMode::Less;
                        else if (mode == "equals") condition.mode = AnimatorConditionMode::Equals;
                        else if (mode == "notEqual") condition.mode = AnimatorConditionMode::NotEqual;
                        else throw DescriptionError(where + ".mode \"" + mode + "\" is not if, ifNot, greater, less, equals or notEqual");
                        // Stays 0 when left out. It is read as a float even when the condition
                        // tests an int.
                        if (auto* v = member(c, "threshold", nlohmann::json::value_t::number_float, "a number")) condition.threshold = v->get<float>();
                        transition.conditions.push_back(std::move(condition));
                    }
                where = transitionWhere;
                // Unknown states, unknown parameters and modes that do not fit are found here, not
                // while the entry is read.
                controller->addTransition(std::move(transition));
            }
    } catch (const DescriptionError& e) {
        // These messages already carry their place, so only the source is put in front.
        throw std::runtime_error(prefix + e.what() + ".");
    } catch (const std::invalid_argument& e) {
        // A builder's own message, placed: "[AnimatorController::addState] ..." -> "<source>: states[1]: ..."
        std::string message = e.what();
        // For "[AnimatorController::addState] ..." the bracket closes at index 29, so the text is
        // kept from index 31 on. A message without "] " is passed on whole.
        if (auto close = message.find("] "); close != std::string::npos) message = message.substr(close + 2);
        throw std::runtime_error(prefix + where + ": " + message);
    }
    return controller;
}

}  // namespace engine
