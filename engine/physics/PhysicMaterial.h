#pragma once
// Surface settings of a collider: a shared asset, so every collider holding it sees an edit at once
// (at the next contact point Bullet makes).
#include "engine/core/Asset.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>

namespace engine {

// How two colliders' values meet; when their modes differ the higher one here wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

class PhysicMaterial : public Asset {
    BL_ASSET(PhysicMaterial)
public:
    PhysicMaterial() = default;
    PhysicMaterial(float friction, float bounciness, PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average,
                   PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average)
        : friction(friction), bounciness(bounciness), frictionCombine(frictionCombine), bounceCombine(bounceCombine) {}
    static std::shared_ptr<PhysicMaterial> create(std::string name, float friction, float bounciness);

    float friction = 0.6f;    // 0 slides freely; the value a collider without a material has
    float bounciness = 0.0f;  // 0 no bounce, 1 keeps all speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The value two touching surfaces use.
    static float combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};
BOOST_DESCRIBE_STRUCT(PhysicMaterial, (Asset), (friction, bounciness, frictionCombine, bounceCombine))

}  // namespace engine
