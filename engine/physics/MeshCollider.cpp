#include "engine/physics/MeshCollider.h"

#include <stdexcept>
#include <string>

namespace engine {

void MeshCollider::setMesh(std::shared_ptr<const CollisionMesh> mesh) {
    if (mesh) {
        if (mesh->indices.size() % 3 != 0)
            throw std::invalid_argument("[MeshCollider::setMesh] " + std::to_string(mesh->indices.size()) +
                                        " indices do not make whole triangles; give three per triangle.");
        for (std::uint32_t index : mesh->indices)
            if (index >= mesh->vertices.size())
                throw std::invalid_argument("[MeshCollider::setMesh] Index " + std::to_string(index) + " names no vertex; the mesh has " +
                                            std::to_string(mesh->vertices.size()) + ".");
    }
    _mesh = std::move(mesh);
    settingsChanged();
}

ColliderShape MeshCollider::shape(const glm::vec3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = _mesh;
    s.meshScale = lossyScale;
    return s;
}

}  // namespace engine
