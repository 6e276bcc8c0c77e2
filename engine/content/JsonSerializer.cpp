/*
 * Turns registered assets and components into JSON and applies JSON back onto them, field by
 * field, as their type descriptions direct. Text is checked at byte level, then streamed through a
 * SAX handler that keeps just the root members naming a field; an already parsed document skips
 * that stage and is filtered in a plain loop. Both routes end in applyAll, which takes the values
 * by pointer, so they have to stay in place until it returns. Members that name no field are
 * ignored, and fields that no member names keep their value.
 */
#include "engine/content/JsonSerializer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::content {

namespace {

using nlohmann::ordered_json;

// The method name serves the message alone, so that the error names the call the user made and not
// this helper.
const AssetType& registered(const Asset& asset, const char* method) {
    if (const AssetType* type = TypeRegistry::instance().assetOf(asset)) return *type;
    throw ContentError(std::string("[JsonSerializer::") + method + "] The asset type '" +
                       detail::readableTypeName(typeid(asset)) + "' is not registered; call registerAsset<T>() for it.");
}

const ComponentType& registered(const Component& component, const char* method) {
    if (const ComponentType* type = TypeRegistry::instance().componentOf(component)) return *type;
    throw ContentError(std::string("[JsonSerializer::") + method + "] The component type '" +
                       detail::readableTypeName(typeid(component)) + "' is not registered; call registerComponent<T>() for it.");
}

// The fields of a type by name, for one apply: a member is found in constant time whatever the type holds.
class FieldIndex {
public:
    // The keys are views and the values are pointers into the description, so the type must
    // outlive the index. Should two fields share a name, emplace keeps the first.
    explicit FieldIndex(const TypeDescription& type) {
        _byName.reserve(type.fields().size());
        for (const FieldInfo& f : type.fields()) _byName.emplace(f.name, &f);
    }
    const FieldInfo* find(std::string_view name) const {
        auto it = _byName.find(name);
        return it == _byName.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string_view, const FieldInfo*> _byName;
};

// The members of a text that name a field, each with its value: in the order they first appear, with the
// last value given (as a JSON object keeps a member named twice).
class Members {
public:
    void put(const FieldInfo* field, ordered_json value) {
        // The slot offered is the list's current size, which is the position the new entry is
        // about to take. With fields a and b, the members a=1, b=2, a=3 give the list a=3, b=2:
        // the second a finds slot 0 and replaces the value there.
        auto [it, added] = _slot.emplace(field, _list.size());
        if (added) _list.emplace_back(field, std::move(value));
        else _list[it->second].second = std::move(value);
    }
    std::vector<std::pair<const FieldInfo*, ordered_json>>& list() { return _list; }

private:
    std::vector<std::pair<const FieldInfo*, ordered_json>> _list;
    std::unordered_map<const FieldInfo*, std::size_t> _slot;
};

// Why a streamed text was refused.
struct TextProblem {
    enum class Kind { None, Syntax, TooDeep, NotObject, Nul, ByteOrderMark } kind = Kind::None;
    std::string detail;  // Syntax: the parser's message; NotObject: the root's JSON type; Nul: the byte offset
};

TextProblem checkBytes(std::string_view text) {
    // The JSON parser would skip this mark silently, so it has to be caught before parsing. substr
    // clamps to the length, which makes texts under three bytes fine here.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return {TextProblem::Kind::ByteOrderMark, {}};
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) return {TextProblem::Kind::Nul, std::to_string(nul)};
    return {};
}

// A SAX handler over one JSON text: checks that the root is an object nested at most kMaxDepth deep and,
// given a field index, keeps the values of the root's members that name a field. Everything else is
// skipped as it streams past; the values kept are built with an explicit stack, never by recursion.
class MemberStream {
public:
    // Both pointers may be null for a pure check: without an index no key ever sets _field, and
    // _members is used only when _field is set.
    MemberStream(const FieldIndex* fields, Members* members) : _fields(fields), _members(members) {}

    const TextProblem& problem() const { return _problem; }

    bool null() { return scalar(nullptr, "null"); }
    bool boolean(bool v) { return scalar(v, "boolean"); }
    bool number_integer(std::int64_t v) { return scalar(v, "number"); }
    bool number_unsigned(std::uint64_t v) { return scalar(v, "number"); }
    bool number_float(double v, const std::string&) { return scalar(v, "number"); }
    bool string(std::string& v) { return scalar(std::move(v), "string"); }
    bool binary(ordered_json::binary_t&) { return refuse(TextProblem::Kind::Syntax, "binary data in a JSON text"); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name) {
        if (_depth == 1) {
            // Runs for every root member, so an unknown name also clears the field left by the
            // member before it; otherwise its value would be stored under that field.
            _field = _fields ? _fields->find(name) : nullptr;
        } else if (!_building.empty()) {
            // Kept until the value arrives, when add() moves it into the object. Keys inside a
            // skipped member are dropped, since nothing is being built there.
            _key = std::move(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const ordered_json::exception& e) {
        return refuse(TextProblem::Kind::Syntax, e.what());
    }

private:
    template <class V> bool scalar(V&& v, const char* typeName) {
        // Depth 0 means that no container is open, so this scalar is the root itself.
        if (_depth == 0) return refuse(TextProblem::Kind::NotObject, typeName);
        // Three cases: inside a kept container the scalar joins it, directly under the root it is
        // the whole value of the field, and anywhere else it belongs to a skipped member.
        if (!_building.empty()) add(ordered_json(std::forward<V>(v)));
        else if (_depth == 1 && _field) _members->put(_field, ordered_json(std::forward<V>(v)));
        return true;
    }
    bool open(bool object) {
        if (_depth == 0 && !object) return refuse(TextProblem::Kind::NotObject, "array");
        // Counts skipped containers too, so the limit holds for the whole text. The root is level
        // 1, so kMaxDepth open containers pass and one more is refused.
        if (++_depth > JsonSerializer::kMaxDepth) return refuse(TextProblem::Kind::TooDeep, {});
        ordered_json container = object ? ordered_json::object() : ordered_json::array();
        if (!_building.empty()) {
            // Depth 2 with a field set is the outermost container of a kept value. For the text
            // {"pos":[1,{"a":2}],"junk":{"b":3}} with pos a field, the array becomes _value and
            // the inner object is pushed on top of it; junk opens at depth 2 with no field, so
            // nothing is built.
            _building.push_back(add(std::move(container)));
        } else if (_depth == 2 && _field) {
            _value = std::move(container);
            _building.push_back(&_value);
        }
        return true;
    }
    bool close() {
        if (!_building.empty()) {
            _building.pop_back();
            // An empty stack after the pop means that the outermost container has just closed and
            // the value is complete. _value is left moved-from and gets a fresh container in the
            // next open().
            if (_building.empty()) _members->put(_field, std::move(_value));
        }
        --_depth;
        return true;
    }
    // Adds to the innermost container being built; objects take members as they come, unchecked for
    // names given twice (a lookup per member would make building quadratic).
    ordered_json* add(ordered_json&& v) {
        // The pointers on the stack stay valid because only the innermost container grows: a
        // parent gets its next element after its child has been popped, so its storage cannot move
        // while a child pointer is in use.
        ordered_json& into = *_building.back();
        if (into.is_array()) {
            auto& array = into.get_ref<ordered_json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        auto& object = into.get_ref<ordered_json::object_t&>();
        // The object type of ordered_json is a vector of pairs underneath, and emplace_back
        // appends without the name search that its own emplace does.
        object.emplace_back(std::move(_key), std::move(v));
        return &object.back().second;
    }
    bool refuse(TextProblem::Kind kind, std::string detail) {
        // Keeps the first problem reported; the false result, passed on by the handlers, makes the
        // parser stop.
        if (_problem.kind == TextProblem::Kind::None) _problem = {kind, std::move(detail)};
        return false;
    }

    const FieldIndex* _fields;
    Members* _members;
    std::size_t _depth = 0;            // containers open where the stream is, the root object included
    const FieldInfo* _field = nullptr;  // the field the current root member names, if any
    ordered_json _value;               // the structured value being built for that field
    std::vector<ordered_json*> _building;
    std::string _key;
    TextProblem _problem;
};

TextProblem streamMembers(std::string_view text, const FieldIndex* fields, Members* members) {
    TextProblem problem = checkBytes(text);
    if (problem.kind != TextProblem::Kind::None) return problem;
    MemberStream stream(fields, members);
    // The parser is strict by default, so text after the closing brace is an error as well. On
    // failure the members may already hold the values seen before it, so callers look at the
    // problem before using them.
    if (!ordered_json::sax_parse(text.begin(), text.end(), &stream)) {
        problem = stream.problem();
        if (problem.kind == TextProblem::Kind::None) problem = {TextProblem::Kind::Syntax, "the text ends early"};
    }
    return problem;
}

std::string depthText() { return "it nests deeper than " + std::to_string(JsonSerializer::kMaxDepth) + " levels"; }

// Checks every value against its field first, then stores them all: a member that does not fit leaves the
// record as it was.
void applyAll(const TypeDescription& type, void* object, const std::vector<std::pair<const FieldInfo*, const ordered_json*>>& members,
              const char* method) {
    const ReadOptions options{};
    auto readAll = [&](bool store) {
        for (const auto& [field, value] : members) {
            try {
                // A null target asks for the check alone. Leaving the record untouched on error
                // depends on read() refusing the same values with a null target as with a real
                // one.
                field->read(store ? field->address(object) : nullptr, *value, options);
            } catch (const ValueError& e) {
                // Puts the field's name in front of the location inside the value, so the message
                // gives the whole path from the record.
                ValueError located = e.within(std::string(field->name));
                throw ContentError(std::string("[JsonSerializer::") + method + "] " + type.name() + " field '" +
                                   located.location() + "': " + located.message());
            }
        }
    };
    // The order matters: the first pass throws on any misfit while nothing has been stored yet.
    readAll(false);
    readAll(true);
}

}  // namespace

std::string JsonSerializer::checkObjectText(std::string_view text) {
    // With no index and no member list, the text is checked and nothing is kept. The result is
    // empty for a good text, else a clause starting with "it" for the caller to build into a
    // sentence.
    TextProblem problem = streamMembers(text, nullptr, nullptr);
    switch (problem.kind) {
        case TextProblem::Kind::None: return {};
        case TextProblem::Kind::Syntax: return "it is not valid JSON: " + problem.detail;
        case TextProblem::Kind::TooDeep: return depthText();
        case TextProblem::Kind::NotObject: return "it is a JSON " + problem.detail + ", not an object";
        case TextProblem::Kind::Nul: return "it holds a NUL byte at byte " + problem.detail;
        case TextProblem::Kind::ByteOrderMark: return "it starts with a UTF-8 byte-order mark";
    }
    return "it is not one JSON object";
}

void JsonSerializer::applyText(const TypeDescription& type, void* object, std::string_view text, const char* method) {
    const std::string where = std::string("[JsonSerializer::") + method + "] ";
    FieldIndex fields(type);
    Members members;
    TextProblem problem = streamMembers(text, &fields, &members);
    switch (problem.kind) {
        case TextProblem::Kind::None: break;
        case TextProblem::Kind::Syntax: throw ContentError(where + "The text is not valid JSON: " + problem.detail);
        case TextProblem::Kind::TooDeep:
            throw ContentError(where + "The text is not read: " + depthText() + ", deeper than any " + type.name() + ".");
        case TextProblem::Kind::NotObject:
            throw ContentError(where + type.name() + " is applied from a JSON object, got " + problem.detail + ".");
        case TextProblem::Kind::Nul:
            throw ContentError(where + "The text is not valid JSON: it holds a NUL byte at byte " + problem.detail + ".");
        case TextProblem::Kind::ByteOrderMark:
            throw ContentError(where + "The text is not valid JSON: it starts with a UTF-8 byte-order mark.");
    }
    std::vector<std::pair<const FieldInfo*, const ordered_json*>> values;
    values.reserve(members.list().size());
    // The binding refers to the list element itself, so &value points into members and not at a
    // copy. The list must not change from here until applyAll returns.
    for (const auto& [field, value] : members.list()) values.emplace_back(field, &value);
    applyAll(type, object, values, method);
}

void JsonSerializer::apply(const TypeDescription& type, void* object, const nlohmann::ordered_json& in, const char* method) {
    // Iterating an array or scalar would give no member names to look up, so anything but an
    // object is refused first, with nothing applied.
    if (!in.is_object())
        throw ContentError(std::string("[JsonSerializer::") + method + "] " + type.name() +
                           " is applied from a JSON object, got " + std::string(in.type_name()) + ".");
    FieldIndex fields(type);
    std::vector<std::pair<const FieldInfo*, const ordered_json*>> values;
    for (auto it = in.begin(); it != in.end(); ++it)
        if (const FieldInfo* f = fields.find(it.key())) values.emplace_back(f, &*it);
    applyAll(type, object, values, method);
}

nlohmann::ordered_json JsonSerializer::toJson(const Asset& asset) {
    const AssetType& type = registered(asset, "toJson");
    nlohmann::ordered_json out;
    // The cast is there because self() takes a non-const asset; the pointer goes to write() and
    // nowhere else.
    type.fields->write(type.self(const_cast<Asset&>(asset)), out);
    return out;
}

// dump() gives compact text on one line. A string that is not valid UTF-8 makes it throw the JSON
// library's own exception, not a ContentError.
std::string JsonSerializer::toJsonText(const Asset& asset) { return toJson(asset).dump(); }

void JsonSerializer::applyJson(Asset& asset, const nlohmann::ordered_json& object) {
    const AssetType& type = registered(asset, "applyJson");
    apply(*type.fields, type.self(asset), object, "applyJson");
}

void JsonSerializer::applyJsonText(Asset& asset, std::string_view text) {
    const AssetType& type = registered(asset, "applyJsonText");
    applyText(*type.fields, type.self(asset), text, "applyJsonText");
}

nlohmann::ordered_json JsonSerializer::toJson(const Component& component) {
    const ComponentType& type = registered(component, "toJson");
    nlohmann::ordered_json out;
    type.fields->write(type.self(const_cast<Component&>(component)), out);
    return out;
}

void JsonSerializer::applyJson(Component& component, const nlohmann::ordered_json& object) {
    const ComponentType& type = registered(component, "applyJson");
    // Description and object pointer come from the same registry entry, as the fields' addresses
    // are worked out from that pointer.
    apply(*type.fields, type.self(component), object, "applyJson");
}

}  // namespace engine::content
