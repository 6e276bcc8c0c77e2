#pragma once
// In which of the frame's updates a follow camera moves.
#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Tovik {

enum class CameraUpdateMethod : std::int32_t {
    Default = 0,  // per-frame update
    Fixed = 1,    // physics step
    Late = 2,     // after all per-frame updates
};
BOOST_DESCRIBE_ENUM(CameraUpdateMethod, Default, Fixed, Late)

}  // namespace Tovik
