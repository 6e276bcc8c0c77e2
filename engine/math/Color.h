/*
 * A small value type whose constants can be built at compile time; channels are stored as given,
 * so values outside 0..1 are kept.
 */
#pragma once
// An RGBA colour with float channels in 0..1.
#include <glm/vec4.hpp>

namespace engine {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Green is 235/255 and blue 4/255, so this is not equal to {1, 1, 0, 1}.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color lerp(const Color& a, const Color& b, float t);  // t clamped to 0..1
    glm::vec4 toVec4() const { return {r, g, b, a}; }
    // Compares floats exactly, so a computed colour may differ from a constant by rounding.
    bool operator==(const Color&) const = default;
};

}  // namespace engine
