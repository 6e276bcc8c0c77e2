#pragma once
// Triangles for a static mesh collider: positions in the object's local space, three indices a triangle.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct CollisionMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace engine
