#pragma once
// A triangle mesh for static geometry (floors, terrain). It never adds mass: under a Rigidbody it
// follows the body as a moving surface but does not drive it.
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

#include <memory>

namespace engine {

class MeshCollider : public Collider {
    BL_COMPONENT(MeshCollider)
public:
    const std::shared_ptr<const CollisionMesh>& mesh() const { return _mesh; }
    // Checks the triangles: a multiple of three indices, each naming a vertex.
    void setMesh(std::shared_ptr<const CollisionMesh> mesh);
    void setMesh(CollisionMesh mesh) { setMesh(std::make_shared<const CollisionMesh>(std::move(mesh))); }

    ColliderShape shape(const glm::vec3& lossyScale) const override;

private:
    std::shared_ptr<const CollisionMesh> _mesh;
};

}  // namespace engine
