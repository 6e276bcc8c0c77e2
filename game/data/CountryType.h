#pragma once
// The countries a map half can belong to; the value indexes FlagCreator::mapLandItems.
#include <cstdint>

enum class CountryType : std::int32_t {
    TR = 0,
    SP = 1,
    FR = 2,
    JP = 3,
    GE = 4,
    IT = 5,
    USA = 6,
    AR = 7,
    BR = 8,
    CH = 9,
    MEX = 10,
    NET = 11,
    NEW = 12,
    PAK = 13,
    RUS = 14,
    SW = 15,
};
