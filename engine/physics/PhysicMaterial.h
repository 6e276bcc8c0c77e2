#pragma once
// Surface settings of a collider, shared by pointer: every collider holding it sees an edit at once.
#include <string>

namespace engine {

// How two colliders' values meet; when their modes differ the higher one here wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    std::string name;
    float friction = 0.6f;   // 0 slides freely
    float bounciness = 0.0f; // 0 no bounce, 1 keeps all speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The value two touching surfaces use.
    static float combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace engine
