#pragma once
// The geometry of one collider, sizes already multiplied by its object's scale. Colliders make it,
// the physics backend turns it into a shape of its own.
#include "engine/physics/CollisionMesh.h"

#include <glm/vec3.hpp>

#include <memory>

namespace engine {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule, cylinder
    float height = 1.0f;          // capsule (caps included), cylinder
    int axis = 1;                 // capsule and cylinder: 0 x, 1 y, 2 z
    std::shared_ptr<const CollisionMesh> mesh;
    glm::vec3 meshScale{1.0f};

    // A mesh collider without triangles has nothing to collide with.
    bool empty() const { return kind == Kind::Mesh && (!mesh || mesh->indices.size() < 3); }
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
