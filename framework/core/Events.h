#pragma once
// The game's event names; each value equals its name.
#include <string_view>

namespace Tovik {

struct Events {
    static constexpr std::string_view ON_COLLISION_ENTER = "ON_COLLISION_ENTER";        // engine::Collision, bubbling
    static constexpr std::string_view ON_COLLISION_EXIT = "ON_COLLISION_EXIT";          // engine::Collision, bubbling
    static constexpr std::string_view ON_TRIGGER_ENTER = "ON_TRIGGER_ENTER";            // the other collider, bubbling
    static constexpr std::string_view ON_TRIGGER_EXIT = "ON_TRIGGER_EXIT";              // the other collider, bubbling
    static constexpr std::string_view ON_GROUP_SIDE_CHANGED = "ON_GROUP_SIDE_CHANGED";  // object, always null; global
    static constexpr std::string_view ON_GAME_STATE_CHANGED = "ON_GAME_STATE_CHANGED";  // the new GameState; global
    static constexpr std::string_view ON_CONTINENT_COMPLETED = "ON_CONTINENT_COMPLETED";  // object, always null; global
};

}  // namespace Tovik
