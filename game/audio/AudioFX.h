#pragma once
// The game's sound effects, as AudioPlayer plays them. Described, so that log lines name them.
#include <boost/describe/enum.hpp>

#include <cstdint>

enum class AudioFX : std::int32_t {
    NoSound = 0,
};
BOOST_DESCRIBE_ENUM(AudioFX, NoSound)
