#pragma once
// Follow cameras built in code for the camera tests: a kind enum, a concrete camera over it, and a
// helper that sets a camera's settings before it is created, as content would.
#include "framework/camera/BaseCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <boost/describe/enum.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace camera_tests {

enum class Kind { Near, Far, Side, Blend };
BOOST_DESCRIBE_ENUM(Kind, Near, Far, Side, Blend)

class TestCamera : public Tovik::BaseCamera<Kind> {
    BL_COMPONENT(TestCamera)
};

// A camera object with a Camera, an AudioListener and a TestCamera; `setup` runs before creation.
inline TestCamera& makeCamera(const std::string& name, const std::function<void(TestCamera&)>& setup = {},
                              engine::Transform* parent = nullptr) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.setActive(false);
    if (parent) go.transform().setParent(parent, false);
    go.addComponent<engine::Camera>();
    go.addComponent<engine::AudioListener>();
    TestCamera& camera = go.addComponent<TestCamera>();
    if (setup) setup(camera);
    go.setActive(true);
    return camera;
}

inline engine::Transform& makeTarget(const std::string& name, const glm::vec3& position,
                                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    engine::Transform& t = engine::GameObject::create(name).transform();
    t.setPositionAndRotation(position, rotation);
    return t;
}

inline float distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
// The angle between two rotations, in degrees.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

inline bool cameraOn(const TestCamera& camera) {
    return camera.getComponent<engine::Camera>()->enabled() && camera.getComponent<engine::AudioListener>()->enabled();
}

}  // namespace camera_tests
