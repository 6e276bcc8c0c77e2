// Where a voice sounds: a 3D source at its object's world position, taken every frame; a 2D one at the
// listener; a blend in between. The listener is the enabled AudioListener, else the main camera.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using engine::AudioSource;
using engine::GameObject;

// The fixture adds nothing of its own: it names the suite and brings in clip(), source() and
// paramsOf(), which reads back what the null backend was told about a voice.
class AudioPositionTest : public audio_test::AudioWorldTest {};

// Checks each axis apart, so a failure names the one that is off; the tolerance is absolute, 1e-4
// units.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(AudioPositionTest, A3DSourceFollowsItsObjectsWorldPositionEveryFrame) {
    GameObject& cart = GameObject::create("Cart");
    cart.transform().setPosition({10.0f, 0.0f, 0.0f});
    AudioSource& s = source(clip(10.0), "Horn");
    s.transform().setParent(&cart.transform(), false);
    // Set after the parenting, so it is an offset from the cart: (10, 0, 0) plus (0, 2, 0) gives
    // the (10, 2, 0) expected below.
    s.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    s.setSpatialBlend(1.0f);
    s.setDistances(2.0f, 50.0f);
    s.play();
    // No frame has run yet, so play() itself must have handed over the position and distances.
    // paramsOf() throws for a source without a voice, so it can only come after play().
    EXPECT_TRUE(paramsOf(s).spatial);
    expectNear(paramsOf(s).position, {10.0f, 2.0f, 0.0f});
    EXPECT_EQ(paramsOf(s).minDistance, 2.0f);
    EXPECT_EQ(paramsOf(s).maxDistance, 50.0f);

    // Only the cart moves here. The source's own local position stays put, so the new z can reach
    // the voice only through the parent.
    for (int i = 1; i <= 3; ++i) {
        cart.transform().setPosition({10.0f, 0.0f, static_cast<float>(i)});
        frames(1);
        expectNear(paramsOf(s).position, {10.0f, 2.0f, static_cast<float>(i)});
    }
}

TEST_F(AudioPositionTest, A2DSourcePlaysAtTheListenerAndABlendSitsBetween) {
    GameObject& ear = GameObject::create("Ear");
    ear.addComponent<engine::AudioListener>();
    ear.transform().setPosition({0.0f, 0.0f, -4.0f});
    AudioSource& flat = source(clip(10.0), "Flat");
    flat.transform().setPosition({8.0f, 0.0f, 0.0f});
    AudioSource& half = source(clip(10.0), "Half");
    half.transform().setPosition({8.0f, 0.0f, 0.0f});
    // A blend of 0.5 already counts as spatial below, while the untouched source stays at the 2D
    // default.
    half.setSpatialBlend(0.5f);
    flat.play();
    half.play();
    frames(1);
    EXPECT_FALSE(paramsOf(flat).spatial);
    EXPECT_TRUE(paramsOf(half).spatial);
    // Halfway from the ear to the source: x is 0 + 0.5 * 8 = 4, z is -4 + 0.5 * 4 = -2.
    expectNear(paramsOf(half).position, {4.0f, 0.0f, -2.0f});
}

TEST_F(AudioPositionTest, TheListenerIsTheAudioListenerElseTheMainCamera) {
    // With neither a listener nor a main camera made yet, the origin is expected.
    frames(1);
    expectNear(backend().listener().position, {0.0f, 0.0f, 0.0f});

    GameObject& cam = GameObject::create("Main Camera");
    cam.setTag(engine::Camera::MAIN_CAMERA_TAG);
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition({1.0f, 5.0f, -10.0f});
    // A quarter turn about +y takes +z to +x, so forward becomes (1, 0, 0) and up stays as it was.
    cam.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    frames(1);
    expectNear(backend().listener().position, {1.0f, 5.0f, -10.0f});
    expectNear(backend().listener().forward, {1.0f, 0.0f, 0.0f});
    expectNear(backend().listener().up, {0.0f, 1.0f, 0.0f});

    GameObject& head = GameObject::create("Head");
    head.transform().setPosition({3.0f, 0.0f, 0.0f});
    auto& ear = head.addComponent<engine::AudioListener>();
    frames(1);
    expectNear(backend().listener().position, {3.0f, 0.0f, 0.0f});

    // Two frames run with both listeners enabled, yet one warning is expected: it must not repeat
    // every frame.
    GameObject::create("Second").addComponent<engine::AudioListener>();
    frames(2);
    EXPECT_EQ(log.count(engine::LogLevel::Warning,
                        "[AudioModule::update] 2 audio listeners are enabled; only the first, on 'Head', hears. Keep one AudioListener "
                        "in the loaded scenes."),
              1);
    // Both listeners have to go, one by disabling the component and one by deactivating its
    // object; either one left would be heard from instead of the camera.
    ear.setEnabled(false);
    GameObject::find("Second")->setActive(false);
    frames(1);
    expectNear(backend().listener().position, {1.0f, 5.0f, -10.0f});  // back to the main camera
}

}  // namespace
