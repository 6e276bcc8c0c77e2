#include "game/map/look/FlagFacing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameShown.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

void FlagFacing::lateUpdate() {
    if (!engine::frameShown()) return;  // the turn only serves the picture
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform& self = transform();
    const glm::vec3 toCamera = camera->transform().position() - self.position();
    if (std::abs(toCamera.x) + std::abs(toCamera.z) < 1e-4f) return;  // straight overhead: any turn is as good
    // The cloth's face looks along -z; turn it so that it looks back at the camera.
    const float yaw = std::atan2(-toCamera.x, -toCamera.z);
    self.setRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}
