#pragma once
// A half-line: origin and unit direction. Cameras make them, raycasts take them.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(glm::normalize(d)) {}
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
