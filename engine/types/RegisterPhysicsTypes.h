#pragma once
// Joins the physics components (Rigidbody and the colliders) and the PhysicMaterial asset to the
// content registry, so that scenes and templates can name them. Call once at start-up; again is harmless.
namespace engine {

void registerPhysicsTypes();

}  // namespace engine
