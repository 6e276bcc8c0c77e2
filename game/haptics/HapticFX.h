#pragma once
// The game's moments that the player feels, as GameHaptics plays them.
#include <boost/describe/enum.hpp>

#include <cstdint>

enum class HapticFX : std::int32_t {
    Pull,                     // a drag takes hold of one of the player's groups
    Throw,                    // the player lets a group go
    SideChangeAgainstPlayer,  // a group lands on the player's ground during the fight
    Victory,
    Defeat,
};
BOOST_DESCRIBE_ENUM(HapticFX, Pull, Throw, SideChangeAgainstPlayer, Victory, Defeat)
