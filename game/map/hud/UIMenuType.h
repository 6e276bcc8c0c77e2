#pragma once
// The game's full-screen menus, as the menu manager knows them.
#include <boost/describe/enum.hpp>

#include <cstdint>

enum class UIMenuType : std::int32_t {
    None = 0,
    Game = 1,
    Shop = 2,
    Tutorial = 3,
};
BOOST_DESCRIBE_ENUM(UIMenuType, None, Game, Shop, Tutorial)
