#pragma once
// One country's look: the HUD flag, the flag cloth, the land material and the land colour.
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>

#include <memory>

namespace engine {
class Material;
class Sprite;
}  // namespace engine

struct LandItem {
    std::shared_ptr<engine::Sprite> flag;
    std::shared_ptr<engine::Material> flagMaterial;
    std::shared_ptr<engine::Material> landMaterial;
    engine::Color landColor;  // written into "_TargetTint" of land and floor materials
};
BOOST_DESCRIBE_STRUCT(LandItem, (), (flag, flagMaterial, landMaterial, landColor))
