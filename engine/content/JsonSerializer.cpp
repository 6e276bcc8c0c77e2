#include "engine/content/JsonSerializer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine::content {

namespace {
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
}  // namespace

nlohmann::ordered_json JsonSerializer::parse(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(std::string("[JsonSerializer::applyJsonText] The text is not valid JSON: ") + e.what());
    }
}

void JsonSerializer::apply(const TypeDescription& type, void* object, const nlohmann::ordered_json& in, const char* method) {
    if (!in.is_object())
        throw ContentError(std::string("[JsonSerializer::") + method + "] " + type.name() +
                           " is applied from a JSON object, got " + std::string(in.type_name()) + ".");
    try {
        type.apply(object, in, ReadOptions{});
    } catch (const ValueError& e) {
        throw ContentError(std::string("[JsonSerializer::") + method + "] " + type.name() + " field '" + e.location() +
                           "': " + e.message());
    }
}

nlohmann::ordered_json JsonSerializer::toJson(const Asset& asset) {
    const AssetType& type = registered(asset, "toJson");
    nlohmann::ordered_json out;
    type.fields->write(type.self(const_cast<Asset&>(asset)), out);
    return out;
}

std::string JsonSerializer::toJsonText(const Asset& asset) { return toJson(asset).dump(); }

void JsonSerializer::applyJson(Asset& asset, const nlohmann::ordered_json& object) {
    const AssetType& type = registered(asset, "applyJson");
    apply(*type.fields, type.self(asset), object, "applyJson");
}

void JsonSerializer::applyJsonText(Asset& asset, std::string_view text) {
    const AssetType& type = registered(asset, "applyJsonText");
    apply(*type.fields, type.self(asset), parse(text), "applyJsonText");
}

nlohmann::ordered_json JsonSerializer::toJson(const Component& component) {
    const ComponentType& type = registered(component, "toJson");
    nlohmann::ordered_json out;
    type.fields->write(type.self(const_cast<Component&>(component)), out);
    return out;
}

void JsonSerializer::applyJson(Component& component, const nlohmann::ordered_json& object) {
    const ComponentType& type = registered(component, "applyJson");
    apply(*type.fields, type.self(component), object, "applyJson");
}

}  // namespace engine::content
