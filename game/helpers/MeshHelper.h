#pragma once
// A top-down planar projection of a texture: texture coordinates from where a vertex lies, in world
// x and z, within a box.
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace engine {
class Transform;
}

class MeshHelper {
public:
    // u from world x, v from world z between the box's minimum and maximum, each clamped to 0..1.
    static glm::vec2 projectUV(const engine::Transform& transform, const engine::Bounds& bounds, const glm::vec3& position);
    // A copy of the mesh whose first texture coordinates are projectUV of each vertex; the mesh itself stays as it is.
    static std::shared_ptr<engine::Mesh> projectUVS(const engine::Mesh& mesh, const engine::Transform& transform,
                                                    const engine::Bounds& bounds);
};
