/*
 * Gives a mesh texture coordinates by world position, ignoring height. They are computed once for
 * the transform passed in, so moving the object later does not update them.
 */
#include "game/helpers/MeshHelper.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <vector>

glm::vec2 MeshHelper::projectUV(const engine::Transform& transform, const engine::Bounds& bounds, const glm::vec3& position) {
    // Vertices are local while the box is in world space, so the point is converted before the two
    // are compared.
    const glm::vec3 world = transform.transformPoint(position);
    const glm::vec3 lo = bounds.min(), hi = bounds.max();
    // In a box from x = 2 to x = 6, a vertex at world x = 3 gets u = 0.25.
    return {engine::Mathf::inverseLerp(lo.x, hi.x, world.x), engine::Mathf::inverseLerp(lo.z, hi.z, world.z)};
}

std::shared_ptr<engine::Mesh> MeshHelper::projectUVS(const engine::Mesh& mesh, const engine::Transform& transform,
                                                     const engine::Bounds& bounds) {
    auto copy = std::make_shared<engine::Mesh>(mesh);
    std::vector<glm::vec2> uv;
    uv.reserve(mesh.vertexCount());
    for (const glm::vec3& v : mesh.vertices()) uv.push_back(projectUV(transform, bounds, v));
    copy->setUv(std::move(uv));
    return copy;
}
