#include "engine/content/FieldCodec.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::content {

ValueError::ValueError(std::string location, std::string message)
    : std::runtime_error(location.empty() ? message : location + ": " + message),
      _location(std::move(location)),
      _message(std::move(message)) {}

ValueError ValueError::within(const std::string& outer) const { return ValueError(outer + _location, _message); }

namespace detail {

namespace {

constexpr std::size_t kShortTextLimit = 40;  // longer texts are cut to 37 characters and "..."

// A string's JSON text, from at most the first kShortTextLimit + 1 bytes of it: enough to show it is cut.
std::string shortString(const std::string& s) {
    const std::size_t keep = std::min(s.size(), kShortTextLimit + 1);
    // A cut may split a UTF-8 sequence: replace what no longer decodes rather than fail on it.
    return ordered_json(s.substr(0, keep)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The value's compact JSON text, cut after kShortTextLimit characters. Written without recursion and only
// as far as it is shown, so neither a deep value nor a long one is ever dumped whole.
std::string shortText(const ordered_json& value) {
    struct Frame {
        ordered_json::const_iterator at, end;
        bool object;
        bool first;
    };
    std::string text;
    std::vector<Frame> open;
    auto put = [&](const ordered_json& v) {
        if (v.is_object() || v.is_array()) {
            text += v.is_object() ? '{' : '[';
            open.push_back(Frame{v.cbegin(), v.cend(), v.is_object(), true});
        } else if (v.is_string()) {
            text += shortString(v.get_ref<const std::string&>());
        } else {
            text += v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);  // a number, true, false, null
        }
    };
    put(value);
    while (!open.empty() && text.size() <= kShortTextLimit) {
        Frame& frame = open.back();
        if (frame.at == frame.end) {
            text += frame.object ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!frame.first) text += ',';
        frame.first = false;
        auto child = frame.at++;
        if (frame.object) text += shortString(child.key()) + ":";
        put(*child);  // may push: `frame` is not used after this
    }
    if (text.size() > kShortTextLimit) text = text.substr(0, kShortTextLimit - 3) + "...";
    return text;
}

}  // namespace

void throwExpected(const std::string& what, const ordered_json& got) {
    throw ValueError("", "expects " + what + ", got " + shortText(got));
}

void throwOutOfRange(const ordered_json& got) {
    throw ValueError("", shortText(got) + " is out of range for this field");
}

double jsonFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The float's own shortest text read as a double: JSON prints that double as the same short text,
    // and casting it back gives the float again (0.1f is written 0.1, not 0.10000000149011612).
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0.0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

std::string readableTypeName(const std::type_info& type) { return boost::core::demangle(type.name()); }

std::string hierarchyPath(const GameObject& object) {
    std::string path = object.name();
    for (Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

const GameObject* owningObject(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go;
    if (auto* component = dynamic_cast<const Component*>(object)) return &component->gameObject();
    return nullptr;
}

std::string describeCount(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void checkReferenceText(const ordered_json& in, const ReadOptions& options, const char* expected) {
    if (!in.is_string()) throwExpected(expected, in);
    if (!options.resolver)
        throw ValueError("", "references are set only when content is loaded; a text applied to a record may hold null here");
}

}  // namespace detail

// ---------------------------------------------------------------- TypeDescription

namespace {
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string nearestName(std::string_view unknownName, const std::vector<std::string_view>& candidates) {
    std::string best;
    std::size_t bestDistance = 3;  // further than two edits is no longer a typo
    for (std::string_view candidate : candidates) {
        std::size_t d = editDistance(unknownName, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

TypeDescription::TypeDescription(std::string name, std::vector<FieldInfo> fields)
    : _name(std::move(name)), _fields(std::move(fields)) {
    for (std::size_t i = 0; i < _fields.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (_fields[i].name == _fields[j].name)
                throw std::logic_error("[TypeDescription::TypeDescription] " + _name + " describes the field '" +
                                       std::string(_fields[i].name) + "' twice (a base has one of that name); rename one.");
}

const FieldInfo* TypeDescription::find(std::string_view fieldName) const {
    for (const FieldInfo& f : _fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::string TypeDescription::suggest(std::string_view unknownName) const {
    std::vector<std::string_view> names;
    for (const FieldInfo& f : _fields) names.push_back(f.name);
    return nearestName(unknownName, names);
}

void TypeDescription::write(const void* object, nlohmann::ordered_json& out) const {
    out = nlohmann::ordered_json::object();
    for (const FieldInfo& f : _fields) f.write(f.address(const_cast<void*>(object)), out[std::string(f.name)]);
}

void TypeDescription::apply(void* object, const nlohmann::ordered_json& in, const ReadOptions& options, bool nested) const {
    if (!in.is_object()) detail::throwExpected("an object", in);
    for (const auto& [key, value] : in.items()) {
        std::string location = nested ? "." + key : key;
        const FieldInfo* f = find(key);
        if (!f) {
            if (!options.rejectUnknownFields) continue;
            std::string hint = suggest(key);
            throw ValueError(location, hint.empty() ? "unknown field" : "unknown field (did you mean '" + hint + "'?)");
        }
        try {
            f->read(f->address(object), value, options);
        } catch (const ValueError& e) {
            throw e.within(location);
        }
    }
}

}  // namespace engine::content
