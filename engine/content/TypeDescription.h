#pragma once
// The runtime table of a described type's fields, built once per type from its Boost.Describe
// description (see FieldCodec.h): name, type and the functions that read and write one field as JSON.
// Fields come in declaration order, the bases' fields first.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {
class Asset;
class Object;
}  // namespace engine

namespace engine::content {

// Turns the reference texts of a content file into objects; only the content loader has one.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // The GameObject at `path` (an object path in the same file, or a template's content path).
    virtual Object* resolveObject(std::string_view path) = 0;
    // The shared asset at a content path ("data/DataSO.json").
    virtual std::shared_ptr<Asset> resolveAsset(std::string_view path) = 0;
};

struct ReadOptions {
    bool rejectUnknownFields = false;       // content files: a typo is an error; saved texts: ignored
    ReferenceResolver* resolver = nullptr;  // without one, a reference field accepts only null
};

// A value that does not fit its field. `location` is the field path inside the text ("_items[2].name").
class ValueError : public std::runtime_error {
public:
    ValueError(std::string location, std::string message);
    const std::string& location() const { return _location; }
    const std::string& message() const { return _message; }
    // The same error seen from one level further out ("_items" + "[2].name").
    ValueError within(const std::string& outer) const;

private:
    std::string _location;
    std::string _message;
};

struct FieldInfo {
    std::string_view name;
    std::type_index type;
    std::string typeName;  // readable C++ type, for messages
    bool isPublic;
    void* (*address)(void* object);  // object: the described type itself
    void (*write)(const void* field, nlohmann::ordered_json& out);
    void (*read)(void* field, const nlohmann::ordered_json& in, const ReadOptions& options);
};

// The candidate nearest to a misspelt name (at most two edits away), for "did you mean" hints; else empty.
std::string nearestName(std::string_view unknownName, const std::vector<std::string_view>& candidates);

class TypeDescription {
public:
    // Throws when two fields share a name (a derived class hiding a base's field).
    TypeDescription(std::string name, std::vector<FieldInfo> fields);

    const std::string& name() const { return _name; }
    const std::vector<FieldInfo>& fields() const { return _fields; }
    const FieldInfo* find(std::string_view fieldName) const;
    // The nearest field name for "did you mean" hints, empty when nothing is close.
    std::string suggest(std::string_view unknownName) const;

    // Every field as a member of a JSON object, in declaration order.
    void write(const void* object, nlohmann::ordered_json& out) const;
    // Overwrites the fields named in `in` (a JSON object); the others keep their values.
    // Throws ValueError; `nested` makes locations start with a dot (a record inside a field).
    void apply(void* object, const nlohmann::ordered_json& in, const ReadOptions& options, bool nested = false) const;

private:
    std::string _name;
    std::vector<FieldInfo> _fields;
};

}  // namespace engine::content
