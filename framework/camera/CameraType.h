#pragma once
// The kinds of camera a game names by default: what MainCamera is keyed by.
#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Tovik {

enum class CameraType : std::int32_t {
    Game = 1,
    SceneView = 2,
    Preview = 4,
    Reflection = 8,
    VR = 16,
};
BOOST_DESCRIBE_ENUM(CameraType, Game, SceneView, Preview, Reflection, VR)

}  // namespace Tovik
