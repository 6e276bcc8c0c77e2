#pragma once
// Reads and writes one field of a described object by its name at run time, as JSON or typed:
//   FieldIndexer fields(dataAsset);
//   int version = fields.get<int>("version");      // the exact field type, else ContentError
//   fields.set("version", nlohmann::ordered_json(4));
// An unknown name or a wrong type throws ContentError naming the type and the field.
#include "engine/content/ContentError.h"
#include "engine/content/TypeDescription.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {
class Asset;
class Component;
}  // namespace engine

namespace engine::content {

class FieldIndexer {
public:
    explicit FieldIndexer(Asset& asset);          // its dynamic type must be registered
    explicit FieldIndexer(Component& component);  // likewise
    // Any described record: FieldIndexer(&record, describeType<Record>()) (FieldCodec.h).
    FieldIndexer(void* object, const TypeDescription& description);

    const TypeDescription& description() const { return *_description; }
    bool has(std::string_view name) const { return _description->find(name) != nullptr; }
    std::vector<std::string_view> names() const;

    nlohmann::ordered_json get(std::string_view name) const;
    // Applies the value like a saved text would; references accept only null here.
    void set(std::string_view name, const nlohmann::ordered_json& value);

    template <class V> V get(std::string_view name) const {
        return *static_cast<const V*>(typedAddress(name, typeid(V), "get"));
    }
    template <class V> void set(std::string_view name, V value) {
        *static_cast<V*>(typedAddress(name, typeid(V), "set")) = std::move(value);
    }

private:
    const FieldInfo& field(std::string_view name, const char* method) const;
    void* typedAddress(std::string_view name, const std::type_info& type, const char* method) const;

    void* _object;
    const TypeDescription* _description;
};

}  // namespace engine::content
