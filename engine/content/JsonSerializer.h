#pragma once
// The JSON object serializer: a described record to one compact JSON object (no white space, one member
// per field in declaration order, bases first, named exactly as the field) and back. Applying a text
// overwrites the fields it names and leaves the others as they are; members that name no field are
// ignored, so older and newer texts both load. Field formats: FieldCodec.h.
//
//   std::string text = JsonSerializer::toJsonText(data);       // {"landId":0,"continent":0,...}
//   JsonSerializer::applyJsonText(data, text);
//
// The template forms work on any described type; the Asset/Component forms go by the object's dynamic
// type, which must be registered (TypeRegistry). Heavy header (json): include it from .cpp files.
#include "engine/content/ContentError.h"
#include "engine/content/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {
class Asset;
class Component;
}  // namespace engine

namespace engine::content {

class JsonSerializer {
public:
    template <class T> static nlohmann::ordered_json toJson(const T& record) {
        nlohmann::ordered_json out;
        describeType<T>().write(&record, out);
        return out;
    }
    template <class T> static std::string toJsonText(const T& record) { return toJson(record).dump(); }
    // Throws ContentError when a present member does not fit its field; fields before it are applied.
    template <class T> static void applyJson(T& record, const nlohmann::ordered_json& object) {
        apply(describeType<T>(), &record, object, "applyJson");
    }
    template <class T> static void applyJsonText(T& record, std::string_view text) {
        apply(describeType<T>(), &record, parse(text), "applyJsonText");
    }

    static nlohmann::ordered_json toJson(const Asset& asset);
    static std::string toJsonText(const Asset& asset);
    static void applyJson(Asset& asset, const nlohmann::ordered_json& object);
    static void applyJsonText(Asset& asset, std::string_view text);
    static nlohmann::ordered_json toJson(const Component& component);
    static void applyJson(Component& component, const nlohmann::ordered_json& object);

private:
    static nlohmann::ordered_json parse(std::string_view text);
    static void apply(const TypeDescription& type, void* object, const nlohmann::ordered_json& in, const char* method);
};

}  // namespace engine::content
