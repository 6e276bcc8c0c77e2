#pragma once
// The physics of the current world: gravity, which layers collide, and ray queries.
// Queries see the transforms as they stand, moved objects included.
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);

    // Layers 0..31; pairs of ignored layers pass through each other and raise no contacts.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);

    // The nearest hit within maxDistance on a layer of layerMask, if any.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets, nearest first, one hit each.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
