#pragma once
// How each field type becomes JSON and back, and the field table of a described type.
// This header pulls in nlohmann json, glm and Boost.Describe: include it from .cpp files only.
//
// A type describes its fields once, next to its declaration:
//   BOOST_DESCRIBE_CLASS(LineRenderer, (Renderer), (), (), (_width, _color))   // inside the class
//   BOOST_DESCRIBE_STRUCT(DataSO, (BaseScriptableObject), (landId, continent))  // after a struct
// Bases that are described themselves contribute their fields first; undescribed bases (Component,
// Asset) contribute none. A derived class must describe itself to be serialized with its bases.
//
// Field types and their JSON form:
//   bool                          true / false
//   integers, enums               decimal integer (an enum as its underlying value); range-checked
//   float, double                 number, shortest text that reads back to the same value
//   std::string                   string
//   std::vector<T>                array; applying replaces the whole list
//   glm::vec2/3/4, ivec*          array [x, y, z, w]; an object {"x": ..} overwrites the named parts
//   glm::quat                     array [x, y, z, w]; an object likewise
//   engine::Color                 array [r, g, b, a]; an object {"r": ..} likewise
//   described records             object, applied member by member
//   engine::Ref<T>                object path (written from the hierarchy); null when empty
//   std::shared_ptr<T : Asset>    the asset's content path; null when empty or made in code
#include "engine/content/TypeDescription.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <boost/describe/bases.hpp>
#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine::content {

template <class T> const TypeDescription& describeType();
template <class F> void writeValue(const F& value, nlohmann::ordered_json& out);
template <class F> void readValue(F& value, const nlohmann::ordered_json& in, const ReadOptions& options);

namespace detail {

using nlohmann::ordered_json;

template <class> inline constexpr bool alwaysFalse = false;

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsGlmVec : std::false_type {};
template <glm::length_t L, class E, glm::qualifier Q> struct IsGlmVec<glm::vec<L, E, Q>> : std::true_type {};
template <class T> struct IsGlmQuat : std::false_type {};
template <class E, glm::qualifier Q> struct IsGlmQuat<glm::qua<E, Q>> : std::true_type {};
template <class M> struct MemberType;
template <class M, class C> struct MemberType<M C::*> { using type = M; };

// ---- non-template helpers (FieldCodec.cpp) ----
[[noreturn]] void throwExpected(const std::string& what, const ordered_json& got);
[[noreturn]] void throwOutOfRange(const ordered_json& got);
double jsonFloat(float value);  // the double whose shortest text is the float's shortest text
std::string readableTypeName(const std::type_info& type);
std::string hierarchyPath(const GameObject& object);
const GameObject* owningObject(const Object* object);
std::string describeCount(std::size_t count, const char* noun);
void checkReferenceText(const ordered_json& in, const ReadOptions& options, const char* expected);

template <class T> std::string typeLabel() {
    if constexpr (requires { T::staticTypeName(); }) return std::string(T::staticTypeName());
    else return readableTypeName(typeid(T));
}

template <class E, std::size_t N>
void readParts(const std::array<E*, N>& parts, const std::array<const char*, N>& names, const ordered_json& in,
               const ReadOptions& options, const char* expected) {
    if (in.is_array()) {
        if (in.size() != N) throw ValueError("", std::string("expects ") + expected + ", got " + describeCount(in.size(), "value"));
        for (std::size_t i = 0; i < N; ++i) {
            try {
                readValue(*parts[i], in[i], options);
            } catch (const ValueError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        return;
    }
    if (!in.is_object()) throwExpected(expected, in);
    for (const auto& [key, value] : in.items()) {
        std::size_t i = 0;
        while (i < N && key != names[i]) ++i;
        if (i == N) {
            if (options.rejectUnknownFields) throw ValueError("." + key, "unknown part");
            continue;
        }
        try {
            readValue(*parts[i], value, options);
        } catch (const ValueError& e) {
            throw e.within("." + key);
        }
    }
}

template <class T, class C, class D> FieldInfo makeField() {
    using F = typename MemberType<std::remove_cv_t<decltype(D::pointer)>>::type;
    static_assert(std::is_member_object_pointer_v<std::remove_cv_t<decltype(D::pointer)>>,
                  "only non-static data members can be fields");
    static_assert(!std::is_const_v<F>, "a const member cannot be applied; leave it out of the description");
    return FieldInfo{
        D::name,
        std::type_index(typeid(F)),
        typeLabel<F>(),
        (D::modifiers & boost::describe::mod_public) != 0,
        [](void* object) -> void* {
            C* owner = static_cast<T*>(object);
            return &(owner->*D::pointer);
        },
        [](const void* field, ordered_json& out) { writeValue(*static_cast<const F*>(field), out); },
        // A null field checks the value only: it is decoded into a value of the field's type and dropped,
        // so a record can be applied all or nothing (JsonSerializer checks every member, then stores them).
        [](void* field, const ordered_json& in, const ReadOptions& options) {
            if (field) {
                readValue(*static_cast<F*>(field), in, options);
            } else if constexpr (std::is_default_constructible_v<F>) {
                F scratch{};
                readValue(scratch, in, options);
            }
        },
    };
}

template <class T, class C> void collectFields(std::vector<FieldInfo>& out) {
    namespace bd = boost::describe;
    if constexpr (bd::has_describe_bases<C>::value) {
        boost::mp11::mp_for_each<bd::describe_bases<C, bd::mod_any_access>>([&](auto base) {
            using B = typename decltype(base)::type;
            if constexpr (bd::has_describe_members<B>::value) collectFields<T, B>(out);
        });
    }
    if constexpr (bd::has_describe_members<C>::value) {
        boost::mp11::mp_for_each<bd::describe_members<C, bd::mod_any_access>>(
            [&](auto member) { out.push_back(makeField<T, C, decltype(member)>()); });
    }
}

}  // namespace detail

// The field table of T, built on first use. A type without a description has no fields.
template <class T> const TypeDescription& describeType() {
    static const TypeDescription description = [] {
        std::vector<FieldInfo> fields;
        detail::collectFields<T, T>(fields);
        return TypeDescription(detail::typeLabel<T>(), std::move(fields));
    }();
    return description;
}

template <class F> void writeValue(const F& value, nlohmann::ordered_json& out) {
    using namespace detail;
    if constexpr (std::is_same_v<F, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<F>) {
        writeValue(static_cast<std::underlying_type_t<F>>(value), out);
    } else if constexpr (std::is_integral_v<F>) {
        if constexpr (std::is_signed_v<F>) out = static_cast<std::int64_t>(value);
        else out = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<F, float>) {
        out = jsonFloat(value);
    } else if constexpr (std::is_floating_point_v<F>) {
        out = static_cast<double>(value);
    } else if constexpr (std::is_same_v<F, std::string>) {
        out = value;
    } else if constexpr (IsVector<F>::value) {
        out = ordered_json::array();
        for (const auto& element : value) {
            ordered_json item;
            writeValue(element, item);
            out.push_back(std::move(item));
        }
    } else if constexpr (IsGlmVec<F>::value) {
        out = ordered_json::array();
        for (glm::length_t i = 0; i < F::length(); ++i) {
            ordered_json item;
            writeValue(value[i], item);
            out.push_back(std::move(item));
        }
    } else if constexpr (IsGlmQuat<F>::value) {
        out = ordered_json::array();
        for (auto part : {value.x, value.y, value.z, value.w}) {
            ordered_json item;
            writeValue(part, item);
            out.push_back(std::move(item));
        }
    } else if constexpr (std::is_same_v<F, Color>) {
        out = ordered_json::array({jsonFloat(value.r), jsonFloat(value.g), jsonFloat(value.b), jsonFloat(value.a)});
    } else if constexpr (IsRef<F>::value) {
        const GameObject* object = owningObject(value.object());
        out = object ? ordered_json(hierarchyPath(*object)) : ordered_json(nullptr);
    } else if constexpr (IsSharedPtr<F>::value) {
        static_assert(std::is_base_of_v<Asset, typename F::element_type>, "shared fields must hold engine assets");
        out = value && !value->path().empty() ? ordered_json(value->path()) : ordered_json(nullptr);
    } else if constexpr (boost::describe::has_describe_members<F>::value) {
        describeType<F>().write(&value, out);
    } else {
        static_assert(alwaysFalse<F>, "this field type has no JSON form; see FieldCodec.h for the supported ones");
    }
}

template <class F> void readValue(F& value, const nlohmann::ordered_json& in, const ReadOptions& options) {
    using namespace detail;
    if constexpr (std::is_same_v<F, bool>) {
        if (!in.is_boolean()) throwExpected("true or false", in);
        value = in.get<bool>();
    } else if constexpr (std::is_enum_v<F>) {
        std::underlying_type_t<F> raw{};
        readValue(raw, in, options);
        value = static_cast<F>(raw);
    } else if constexpr (std::is_integral_v<F>) {
        if (!in.is_number_integer()) throwExpected("an integer", in);
        if (in.is_number_unsigned()) {
            auto u = in.get<std::uint64_t>();
            if (!std::in_range<F>(u)) throwOutOfRange(in);
            value = static_cast<F>(u);
        } else {
            auto s = in.get<std::int64_t>();
            if (!std::in_range<F>(s)) throwOutOfRange(in);
            value = static_cast<F>(s);
        }
    } else if constexpr (std::is_floating_point_v<F>) {
        if (!in.is_number()) throwExpected("a number", in);
        double number = in.get<double>();
        if constexpr (std::is_same_v<F, float>) {
            // Past halfway to the next power of two a double rounds to no float, and the cast is undefined.
            constexpr double beyondFloat = 0x1.ffffffp+127;
            if (number >= beyondFloat || number <= -beyondFloat) throwOutOfRange(in);
        }
        value = static_cast<F>(number);
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (!in.is_string()) throwExpected("a string", in);
        value = in.get<std::string>();
    } else if constexpr (IsVector<F>::value) {
        if (!in.is_array()) throwExpected("an array", in);
        F list(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            try {
                readValue(list[i], in[i], options);
            } catch (const ValueError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        value = std::move(list);
    } else if constexpr (IsGlmVec<F>::value) {
        constexpr std::size_t n = F::length();
        static constexpr std::array<const char*, 4> allNames{"x", "y", "z", "w"};
        static const std::string expected = "an array of " + std::to_string(n) + " numbers";
        F copy = value;
        std::array<typename F::value_type*, n> parts{};
        std::array<const char*, n> names{};
        for (std::size_t i = 0; i < n; ++i) {
            parts[i] = &copy[static_cast<glm::length_t>(i)];
            names[i] = allNames[i];
        }
        readParts(parts, names, in, options, expected.c_str());
        value = copy;
    } else if constexpr (IsGlmQuat<F>::value) {
        F copy = value;
        readParts<typename F::value_type, 4>({&copy.x, &copy.y, &copy.z, &copy.w}, {"x", "y", "z", "w"}, in, options,
                                             "an array of 4 numbers [x, y, z, w]");
        value = copy;
    } else if constexpr (std::is_same_v<F, Color>) {
        Color copy = value;
        readParts<float, 4>({&copy.r, &copy.g, &copy.b, &copy.a}, {"r", "g", "b", "a"}, in, options,
                            "an array of 4 numbers [r, g, b, a]");
        value = copy;
    } else if constexpr (IsRef<F>::value) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(value.get())>>;
        if (in.is_null()) {
            value = F();
            return;
        }
        checkReferenceText(in, options, "an object path or null");
        const auto& path = in.get_ref<const std::string&>();
        auto* object = dynamic_cast<GameObject*>(options.resolver->resolveObject(path));
        if (!object) throw ValueError("", "'" + path + "' is not an object");
        if constexpr (std::is_same_v<T, GameObject>) {
            value = F(object);
        } else {
            T* component = object->getComponent<T>();
            if (!component) throw ValueError("", "object '" + path + "' has no " + typeLabel<T>());
            value = F(component);
        }
    } else if constexpr (IsSharedPtr<F>::value) {
        using T = typename F::element_type;
        static_assert(std::is_base_of_v<Asset, T>, "shared fields must hold engine assets");
        if (in.is_null()) {
            value.reset();
            return;
        }
        checkReferenceText(in, options, "an asset path or null");
        const auto& path = in.get_ref<const std::string&>();
        std::shared_ptr<Asset> asset = options.resolver->resolveAsset(path);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed)
            throw ValueError("", "asset '" + path + "' is a " + std::string(asset->assetTypeName()) + ", not a " + typeLabel<T>());
        value = std::move(typed);
    } else if constexpr (boost::describe::has_describe_members<F>::value) {
        if (!in.is_object()) throwExpected("an object", in);
        describeType<F>().apply(&value, in, options, true);
    } else {
        static_assert(alwaysFalse<F>, "this field type has no JSON form; see FieldCodec.h for the supported ones");
    }
}

}  // namespace engine::content
