/*
 * Turns an Ease value and progress t into eased progress through one table of names and plain
 * functions. The public functions all look up their row through entry(), which throws for a value
 * outside the table. curve() returns the bare function pointer, so its holder can call it
 * repeatedly without another lookup.
 */
#include "engine/tween/Easing.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine::easing {
namespace {

constexpr float C1 = BACK_OVERSHOOT;
// One more than C1, so that inBack(1) = C3 - C1 = 1.
constexpr float C3 = C1 + 1.0f;

float linear(float t) { return t; }
float inQuad(float t) { return t * t; }
float outQuad(float t) { return t * (2.0f - t); }
float inOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u / 2.0f;
}
float inBack(float t) { return C3 * t * t * t - C1 * t * t; }
float outBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + C3 * u * u * u + C1 * u * u;
}
// Without the exact case, t = 0 would give 2^-10, about 0.001; outExpo has the same gap at t = 1.
float inExpo(float t) { return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f); }
float outExpo(float t) { return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
// Four parabolas that meet at 1. At t = 1/2.75 the first reaches 1; the second, shifted by
// 1.5/2.75, starts there at 0.25 + 0.75 = 1 and dips to 0.75.
float outBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

struct Entry {
    Ease ease;
    std::string_view name;
    Curve curve;
};

// One row per curve, in enumeration order (checked below).
constexpr std::array<Entry, COUNT> TABLE{{
    {Ease::Linear, "Linear", linear},
    {Ease::InQuad, "InQuad", inQuad},
    {Ease::OutQuad, "OutQuad", outQuad},
    {Ease::InOutQuad, "InOutQuad", inOutQuad},
    {Ease::InBack, "InBack", inBack},
    {Ease::OutBack, "OutBack", outBack},
    {Ease::InExpo, "InExpo", inExpo},
    {Ease::OutExpo, "OutExpo", outExpo},
    {Ease::OutBounce, "OutBounce", outBounce},
}};

// entry() indexes by enum value, so order matters. A missing row fails too: the zeroed last entry
// reads as Linear.
constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < TABLE.size(); ++i)
        if (static_cast<std::size_t>(TABLE[i].ease) != i) return false;
    return true;
}
static_assert(tableInOrder(), "The easing table must list the curves in enumeration order.");

const Entry& entry(Ease ease, const char* where) {
    const auto index = static_cast<std::size_t>(ease);
    if (index >= TABLE.size())
        throw std::invalid_argument(std::string("[easing::") + where + "] Unknown ease value " + std::to_string(index) + ".");
    return TABLE[index];
}

}  // namespace

float evaluate(Ease ease, float t) { return entry(ease, "evaluate").curve(t); }

Curve curve(Ease ease) { return entry(ease, "curve").curve; }

std::string_view name(Ease ease) { return entry(ease, "name").name; }

}  // namespace engine::easing
