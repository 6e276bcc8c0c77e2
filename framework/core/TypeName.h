#pragma once
// Type names as the framework prints them: C#-style simple names for data types (float -> Single),
// and the qualified C++ name of a class ("Tovik::Dispatcher") for the singleton lines.
// Games specialise Tovik::TypeName<T> for their enums when the automatic name does not suit.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {
template <class T> class Ref;
}

namespace Tovik {

namespace detail {

// The compiler's spelling of T, taken from this function's own signature.
template <class T> constexpr std::string_view compilerTypeName() {
    std::string_view pretty = __PRETTY_FUNCTION__;
    std::size_t start = pretty.find("T = ");
    if (start == std::string_view::npos) return pretty;
    start += 4;
    std::size_t end = pretty.find(';', start);
    if (end == std::string_view::npos) end = pretty.rfind(']');
    return pretty.substr(start, end - start);
}

// Drops anonymous namespaces: a class declared in one reads like a class without namespace.
std::string withoutAnonymousNamespaces(std::string_view name);
// The last name of a qualified name, ignoring "::" inside template arguments.
std::string_view lastNameOf(std::string_view qualified);

template <class T, class = void> struct HasStaticTypeName : std::false_type {};
template <class T>
struct HasStaticTypeName<T, std::void_t<decltype(T::staticTypeName())>> : std::true_type {};

}  // namespace detail

// Qualified C++ name of T with its namespaces ("Tovik::ObjectPool"; "GameManager" without namespace).
template <class T> const std::string& qualifiedTypeName() {
    static const std::string name = detail::withoutAnonymousNamespaces(detail::compilerTypeName<T>());
    return name;
}

// Simple name of a data type: Single, Boolean, Int32, String, or the class's own name.
template <class T, class = void> struct TypeName {
    static std::string_view value() {
        if constexpr (detail::HasStaticTypeName<T>::value) {
            return T::staticTypeName();
        } else {
            static const std::string name(detail::lastNameOf(qualifiedTypeName<T>()));
            return name;
        }
    }
};

#define TOVIK_BUILTIN_TYPE_NAME(Type, Name) \
    template <> struct TypeName<Type> {     \
        static std::string_view value() { return Name; } \
    };
TOVIK_BUILTIN_TYPE_NAME(bool, "Boolean")
TOVIK_BUILTIN_TYPE_NAME(float, "Single")
TOVIK_BUILTIN_TYPE_NAME(double, "Double")
TOVIK_BUILTIN_TYPE_NAME(char, "Char")
TOVIK_BUILTIN_TYPE_NAME(signed char, "SByte")
TOVIK_BUILTIN_TYPE_NAME(unsigned char, "Byte")
TOVIK_BUILTIN_TYPE_NAME(short, "Int16")
TOVIK_BUILTIN_TYPE_NAME(unsigned short, "UInt16")
TOVIK_BUILTIN_TYPE_NAME(int, "Int32")
TOVIK_BUILTIN_TYPE_NAME(unsigned int, "UInt32")
TOVIK_BUILTIN_TYPE_NAME(long, "Int64")
TOVIK_BUILTIN_TYPE_NAME(unsigned long, "UInt64")
TOVIK_BUILTIN_TYPE_NAME(long long, "Int64")
TOVIK_BUILTIN_TYPE_NAME(unsigned long long, "UInt64")
TOVIK_BUILTIN_TYPE_NAME(std::string, "String")
TOVIK_BUILTIN_TYPE_NAME(std::string_view, "String")
#undef TOVIK_BUILTIN_TYPE_NAME

// A reference to an object is named after the object's type.
template <class T> struct TypeName<T*> : TypeName<std::remove_cv_t<T>> {};
template <class T> struct TypeName<std::shared_ptr<T>> : TypeName<std::remove_cv_t<T>> {};
template <class T> struct TypeName<engine::Ref<T>> : TypeName<std::remove_cv_t<T>> {};

}  // namespace Tovik
