#pragma once
// What a component hears about a contact: the other side, where they touch, how fast they met.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from the other collider towards this one
    float separation = 0.0f;              // negative while they overlap
};

struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // its rigidbody; empty when it is static
    Ref<GameObject> gameObject;  // the other rigidbody's object, else the other collider's
    Ref<Transform> transform;    // that object's transform
    std::vector<ContactPoint> contacts;  // empty when the contact ends
    glm::vec3 relativeVelocity{0.0f};    // other's velocity minus this one's, as they met (or parted)
};

}  // namespace engine
