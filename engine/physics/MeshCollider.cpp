/*
 * Supplies collision triangles from a render mesh or from code, held as a shared CollisionMesh
 * that shape() passes on. _copiedFrom remembers which render mesh the triangles came from, so
 * mesh() copies again only when that pointer differs.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/render/Mesh.h"

#include <stdexcept>
#include <string>

namespace engine {

const std::shared_ptr<const CollisionMesh>& MeshCollider::mesh() const {
    // Content writes _sharedMesh without the setter: copy its triangles the first time they are needed.
    if (_sharedMesh && _copiedFrom != _sharedMesh.get()) {
        _mesh = copyOf(*_sharedMesh);
        _copiedFrom = _sharedMesh.get();
    }
    return _mesh;
}

void MeshCollider::setMesh(std::shared_ptr<const CollisionMesh> mesh) {
    if (mesh) {
        if (mesh->indices.size() % 3 != 0)
            throw std::invalid_argument("[MeshCollider::setMesh] " + std::to_string(mesh->indices.size()) +
                                        " indices do not make whole triangles; give three per triangle.");
        // Checked here because these triangles come straight from code: with 4 vertices the
        // highest index allowed is 3.
        for (std::uint32_t index : mesh->indices)
            if (index >= mesh->vertices.size())
                throw std::invalid_argument("[MeshCollider::setMesh] Index " + std::to_string(index) + " names no vertex; the mesh has " +
                                            std::to_string(mesh->vertices.size()) + ".");
    }
    // Both the render mesh and its marker are cleared, or mesh() could replace the given triangles
    // with a copy of the old one.
    _sharedMesh.reset();
    _copiedFrom = nullptr;
    _mesh = std::move(mesh);
    settingsChanged();
}

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = mesh ? copyOf(*mesh) : nullptr;
    // The pointer is taken before the move on the next line empties the argument.
    _copiedFrom = mesh.get();
    _sharedMesh = std::move(mesh);
    settingsChanged();
}

std::shared_ptr<const CollisionMesh> MeshCollider::copyOf(const Mesh& mesh) {
    // A Mesh keeps its triangles valid (its setters check them), so the copy needs no checks.
    auto copy = std::make_shared<CollisionMesh>();
    copy->vertices = mesh.vertices();
    copy->indices = mesh.triangles();
    return copy;
}

ColliderShape MeshCollider::shape(const glm::vec3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh();
    // The scale keeps its sign and travels beside the unscaled triangles.
    s.meshScale = lossyScale;
    return s;
}

}  // namespace engine
