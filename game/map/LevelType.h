#pragma once
// Kind of the land in play: the first land of the first continent is the tutorial.
#include <cstdint>

enum class LevelType : std::int32_t {
    NORMAL = 0,
    TUTORIAL = 1,
};
