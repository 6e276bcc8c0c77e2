#pragma once
// How a menu type reads in messages: the enumerator's name when the enum is described
// (BOOST_DESCRIBE_ENUM), else its number.
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>

#include <string>
#include <type_traits>

namespace Tovik::UI {

template <class TMenu> std::string menuTypeName(TMenu type) {
    if constexpr (boost::describe::has_describe_enumerators<TMenu>::value) {
        if (const char* name = boost::describe::enum_to_string(type, nullptr)) return name;
    }
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<TMenu>>(type)));
}

}  // namespace Tovik::UI
