#pragma once
// What a shader offers materials: its name and its properties with their defaults. Drawing backends
// implement shaders by these names; a material reads a property's default from here until it is set.
// Built in: "Standard", "Unlit/Color", "Unlit/Texture", "Sprites/Default", "Particles/Unlit",
// and the game's "Borderline/Land" (_TargetTint, _NoseThreshold: 0 own colour .. 1 the tint),
// "Borderline/Floor" (_TargetTint, _NoseAlphaThreshold: 0 shown .. 1.1 dissolved),
// "Borderline/Flag" (a waving cloth) and "Borderline/CooldownRing" (_NoseThreshold: 1 full .. 0 gone).
#include "engine/math/Color.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Color defaultColor = Color::white();
    float defaultFloat = 0.0f;
    glm::vec4 defaultVector{0.0f};
};

struct ShaderDescription {
    std::string name;
    std::vector<ShaderProperty> properties;
    bool transparent = false;  // drawn after opaque things, blended
    const ShaderProperty* property(std::string_view propertyName) const;
};

class Shader {
public:
    static const ShaderDescription* find(std::string_view name);  // null when unknown
    // Adds a shader or replaces the one of the same name.
    static void declare(ShaderDescription description);
    static std::vector<std::string> names();
};

}  // namespace engine
