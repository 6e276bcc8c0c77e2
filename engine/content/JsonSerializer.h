#pragma once
// The JSON object serializer: a described record to one compact JSON object (no white space, one member
// per field in declaration order, bases first, named exactly as the field) and back. Applying a text
// overwrites the fields it names and leaves the others as they are; members that name no field are
// ignored, so older and newer texts both load. Field formats: FieldCodec.h.
//
//   std::string text = JsonSerializer::toJsonText(data);       // {"landId":0,"continent":0,...}
//   JsonSerializer::applyJsonText(data, text);
//
// Applying is all or nothing: every member is decoded and checked first, and the record changes only when
// all of them fit. A text is streamed, never built whole: members that name no field are skipped unbuilt,
// each member is found by hash (linear in the text, whatever it holds), nothing recurses on the text's
// depth, and a text nested deeper than kMaxDepth levels, holding a NUL byte or starting with a byte-order
// mark is refused. A member named twice counts once, with its last value.
//
// The template forms work on any described type; the Asset/Component forms go by the object's dynamic
// type, which must be registered (TypeRegistry). Heavy header (json): include it from .cpp files.
#include "engine/content/ContentError.h"
#include "engine/content/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <cstddef>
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
    // The deepest nesting a text may have; the root object is level 1. No record comes near it.
    static constexpr std::size_t kMaxDepth = 64;

    // Throws ContentError when a present member does not fit its field; then no field is changed.
    template <class T> static void applyJson(T& record, const nlohmann::ordered_json& object) {
        apply(describeType<T>(), &record, object, "applyJson");
    }
    template <class T> static void applyJsonText(T& record, std::string_view text) {
        applyText(describeType<T>(), &record, text, "applyJsonText");
    }

    static nlohmann::ordered_json toJson(const Asset& asset);
    static std::string toJsonText(const Asset& asset);
    static void applyJson(Asset& asset, const nlohmann::ordered_json& object);
    static void applyJsonText(Asset& asset, std::string_view text);
    static nlohmann::ordered_json toJson(const Component& component);
    static void applyJson(Component& component, const nlohmann::ordered_json& object);

    // Empty when `text` is one JSON object within the rules above (at most kMaxDepth deep, no NUL byte, no
    // byte-order mark); else what is wrong ("it nests deeper than 64 levels"). Streams, building nothing.
    static std::string checkObjectText(std::string_view text);

private:
    static void apply(const TypeDescription& type, void* object, const nlohmann::ordered_json& in, const char* method);
    static void applyText(const TypeDescription& type, void* object, std::string_view text, const char* method);
};

}  // namespace engine::content
