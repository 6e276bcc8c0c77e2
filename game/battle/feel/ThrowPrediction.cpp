#include "game/battle/feel/ThrowPrediction.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace feel {

namespace {
// A throw at the fastest pull with the lightest drag rests after a few hundred steps; this only
// bounds a loop that bad settings could make endless.
constexpr int MAX_STEPS = 100000;
}  // namespace

std::optional<RestPrediction> predictRest(const glm::vec3& start, const glm::vec3& velocity, float drag, float step, float restSpeed) {
    RestPrediction rest{start, 0};
    float speed = glm::length(velocity);
    if (speed < restSpeed || step <= 0.0f) return rest;
    const glm::vec3 direction = velocity / speed;
    const float kept = std::max(0.0f, 1.0f - drag * step);
    if (kept >= 1.0f) return std::nullopt;
    float travelled = 0.0f;
    while (speed >= restSpeed) {
        if (rest.steps >= MAX_STEPS) return std::nullopt;
        speed *= kept;  // the damping comes first in a step, the move uses what is left
        travelled += speed * step;
        ++rest.steps;
    }
    rest.point = start + direction * travelled;
    return rest;
}

}  // namespace feel
