/*
 * Creates named surface materials and combines the values of two touching surfaces.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

std::shared_ptr<PhysicMaterial> PhysicMaterial::create(std::string name, float friction, float bounciness) {
    auto material = std::make_shared<PhysicMaterial>(friction, bounciness);
    material->setName(std::move(name));
    return material;
}

float PhysicMaterial::combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Modes compare by their order in the enum, so 0.6 with Average against 0.2 with Multiply
    // multiplies, giving 0.12, whichever side comes first.
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace engine
