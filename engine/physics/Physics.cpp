/*
 * Static front for the current world's physics: each call looks up PhysicsModule::current() and
 * forwards its arguments, so no state is kept here. The lookup adds the module when the world has
 * none, which means that even reading a setting can create it.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsModule.h"

namespace engine {

glm::vec3 Physics::gravity() { return PhysicsModule::current().gravity(); }
void Physics::setGravity(const glm::vec3& gravity) { PhysicsModule::current().setGravity(gravity); }

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsModule::current().ignoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::getIgnoreLayerCollision(int layerA, int layerB) { return PhysicsModule::current().getIgnoreLayerCollision(layerA, layerB); }

bool Physics::queriesHitTriggers() { return PhysicsModule::current().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsModule::current().setQueriesHitTriggers(hit); }

// Returns nullopt when nothing is hit, and also for a ray the module refuses, such as one with
// maxDistance 0.
std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsModule::current().raycast(ray, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsModule::current().raycastAll(ray, maxDistance, layerMask, triggers);
}

}  // namespace engine
