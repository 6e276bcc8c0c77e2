/*
 * Turns a screen point into a ray from the main camera and casts it at a plane or into the physics
 * scene. Each public method gets its ray from pointerRay, directly or through the other overload,
 * so the check for a camera sits in one place.
 */
#include "game/helpers/PhysicsHelper.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <stdexcept>
#include <string>

namespace {

// Looks the camera up on each call, so a change of main camera counts from the next cast. `method`
// only names the caller in the message.
engine::Ray pointerRay(const glm::vec2& screen, const char* method) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        throw std::logic_error(std::string("[PhysicsHelper::") + method +
                               "] There is no main camera to cast from; tag an enabled camera \"MainCamera\".");
    return camera->screenPointToRay(screen);
}

}  // namespace

// Only x and y of mousePosition matter; z is ignored, which is why the pointer overload can pass
// 0.
glm::vec3 PhysicsHelper::raycastPlane(const engine::Plane& plane, const glm::vec3& mousePosition) {
    const engine::Ray ray = pointerRay({mousePosition.x, mousePosition.y}, "raycastPlane");
    // The distance is kept whether or not it hit: 0 when parallel, negative behind the camera.
    return ray.getPoint(plane.raycast(ray).distance);
}

glm::vec3 PhysicsHelper::raycastPlane(const engine::Plane& plane) {
    const glm::vec2 pointer = engine::Input::mousePosition();
    return raycastPlane(plane, glm::vec3(pointer, 0.0f));
}

std::optional<engine::RaycastHit> PhysicsHelper::raycast(int layerMask) {
    return engine::Physics::raycast(pointerRay(engine::Input::mousePosition(), "raycast"), RAYCAST_DISTANCE, layerMask);
}
