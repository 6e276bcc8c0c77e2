/*
 * Pairs an object's address with the description of its type and finds fields in that description
 * by name at run time. Assets and components get both from the type registry, while any other
 * record brings its own description. JSON reads and writes go through the field's own write and
 * read functions; the typed templates in the header get a checked address from typedAddress and
 * cast it. The indexer keeps plain pointers and owns neither, so object and description must both
 * outlive it.
 */
#include "engine/content/FieldIndexer.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

namespace engine::content {

FieldIndexer::FieldIndexer(Asset& asset) {
    const AssetType* type = TypeRegistry::instance().assetOf(asset);
    if (!type)
        throw ContentError("[FieldIndexer::FieldIndexer] The asset type '" + detail::readableTypeName(typeid(asset)) +
                           "' is not registered; call registerAsset<T>() for it.");
    // This untyped pointer is what each field's address() is applied to later, so it has to come
    // from the same registry entry as the description stored with it.
    _object = type->self(asset);
    _description = type->fields;
}

FieldIndexer::FieldIndexer(Component& component) {
    const ComponentType* type = TypeRegistry::instance().componentOf(component);
    if (!type)
        throw ContentError("[FieldIndexer::FieldIndexer] The component type '" + detail::readableTypeName(typeid(component)) +
                           "' is not registered; call registerComponent<T>() for it.");
    _object = type->self(component);
    _description = type->fields;
}

FieldIndexer::FieldIndexer(void* object, const TypeDescription& description) : _object(object), _description(&description) {}

std::vector<std::string_view> FieldIndexer::names() const {
    std::vector<std::string_view> out;
    for (const FieldInfo& f : _description->fields()) out.push_back(f.name);
    return out;
}

const FieldInfo& FieldIndexer::field(std::string_view name, const char* method) const {
    if (const FieldInfo* f = _description->find(name)) return *f;
    std::string hint = _description->suggest(name);
    throw ContentError(std::string("[FieldIndexer::") + method + "] " + _description->name() + " has no field '" +
                       std::string(name) + "'" + (hint.empty() ? "." : "; did you mean '" + hint + "'?"));
}

nlohmann::ordered_json FieldIndexer::get(std::string_view name) const {
    const FieldInfo& f = field(name, "get");
    nlohmann::ordered_json out;
    f.write(f.address(_object), out);
    return out;
}

void FieldIndexer::set(std::string_view name, const nlohmann::ordered_json& value) {
    const FieldInfo& f = field(name, "set");
    try {
        f.read(f.address(_object), value, ReadOptions{});
    } catch (const ValueError& e) {
        // The location goes inside the quotes straight after the name, so a fault deep in a
        // structured value reads as one path starting at the field.
        throw ContentError("[FieldIndexer::set] " + _description->name() + " field '" + std::string(name) + e.location() +
                           "': " + e.message());
    }
}

void* FieldIndexer::typedAddress(std::string_view name, const std::type_info& type, const char* method) const {
    const FieldInfo& f = field(name, method);
    // The types must match exactly and nothing is converted: asking for a double on a float field
    // throws. The static_cast from void* in the header's templates relies on this check.
    if (f.type != std::type_index(type))
        throw ContentError(std::string("[FieldIndexer::") + method + "] " + _description->name() + " field '" +
                           std::string(name) + "' is " + f.typeName + ", not " + detail::readableTypeName(type) + ".");
    return f.address(_object);
}

}  // namespace engine::content
