#pragma once
// A triangle mesh for static geometry (floors, terrain). It never adds mass: under a Rigidbody it
// follows the body as a moving surface but does not drive it.
//
// The triangles come from a render Mesh (sharedMesh, the form content uses) or straight from code
// (setMesh). The collider copies a mesh's triangles when it is given the mesh: a later edit of the
// mesh shows only once the mesh is set again (set none, then the mesh, to refresh).
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

#include <boost/describe/class.hpp>

#include <memory>

namespace engine {

class Mesh;

class MeshCollider : public Collider {
    BL_COMPONENT(MeshCollider)
public:
    // The triangles in use; null without any.
    const std::shared_ptr<const CollisionMesh>& mesh() const;
    // Checks the triangles: a multiple of three indices, each naming a vertex. Clears sharedMesh.
    void setMesh(std::shared_ptr<const CollisionMesh> mesh);
    void setMesh(CollisionMesh mesh) { setMesh(std::make_shared<const CollisionMesh>(std::move(mesh))); }

    const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);  // null: no triangles

    ColliderShape shape(const glm::vec3& lossyScale) const override;

private:
    static std::shared_ptr<const CollisionMesh> copyOf(const Mesh& mesh);

    std::shared_ptr<Mesh> _sharedMesh;
    // The triangles; made from _sharedMesh on first use when content set the field directly.
    mutable std::shared_ptr<const CollisionMesh> _mesh;
    mutable const Mesh* _copiedFrom = nullptr;
    BOOST_DESCRIBE_CLASS(MeshCollider, (Collider), (), (), (_sharedMesh))
};

}  // namespace engine
