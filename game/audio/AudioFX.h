#pragma once
// The game's sound effects, as AudioPlayer plays them. Described, so that log lines name them.
// Content names an effect by its number: append new effects, never reorder.
#include <boost/describe/enum.hpp>

#include <cstdint>

enum class AudioFX : std::int32_t {
    NoSound = 0,
    Pull,
    Throw,
    Landing,
    SideChange,
    Count3,
    Count2,
    Count1,
    Start,
    Victory,
    Defeat,
    FlagPlanted,
    LandBlend,
    ContinentCompleted,
    ButtonPress,
};
BOOST_DESCRIBE_ENUM(AudioFX, NoSound, Pull, Throw, Landing, SideChange, Count3, Count2, Count1, Start, Victory, Defeat, FlagPlanted,
                    LandBlend, ContinentCompleted, ButtonPress)
