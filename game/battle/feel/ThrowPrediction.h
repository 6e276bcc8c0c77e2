#pragma once
// Where a thrown group comes to rest, worked out the way the physics moves it: a free body without
// gravity that each fixed step first keeps (1 - drag * step) of its velocity and then moves by it, until
// its speed is below the rest speed (the moment the group counts as at rest and its cooldown starts).
// Walls and other groups are not considered.
#include <glm/vec3.hpp>

#include <optional>

namespace feel {

struct RestPrediction {
    glm::vec3 point{0.0f};  // where the group is on the first step below the rest speed
    int steps = 0;          // fixed steps until then
};

// Empty when the body would never slow below `restSpeed` (no drag and a faster launch).
std::optional<RestPrediction> predictRest(const glm::vec3& start, const glm::vec3& velocity, float drag, float step, float restSpeed);

}  // namespace feel
