// Rays from the main camera through the pointer: onto planes, and into the physics scene.
#include "game/helpers/PhysicsHelper.h"

#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>

namespace {

using engine::GameObject;
using engine::Plane;

// Casts rays through a screen point from a camera tagged as main and checks where they meet
// mathematical planes or box colliders. The fixture fixes the screen size, and a test that needs a
// camera makes one itself, so the last test can run without any. The pointer-driven tests also
// install a scripted input driver, queue a move for the next frame and step that frame before
// casting.
class PhysicsHelperTest : public testing_support::WorldTest {
protected:
    // At 200 by 100 the middle pixel is (100, 50), which centre() and the scripted pointer moves
    // rely on to send the ray along the camera's forward axis.
    PhysicsHelperTest() { engine::Screen::setSize(200, 100); }

    engine::Camera& mainCamera(const glm::vec3& position, const glm::vec3& euler) {
        GameObject& go = GameObject::create("Camera");
        go.setTag(engine::Camera::MAIN_CAMERA_TAG);
        go.transform().setPosition(position);
        go.transform().setEulerAngles(euler);
        return go.addComponent<engine::Camera>();
    }
    glm::vec3 centre() const { return {100, 50, 0}; }
};

TEST_F(PhysicsHelperTest, RaycastPlaneMeetsThePlaneOrFallsBackAsTheRayGoes) {
    mainCamera({0, 10, 0}, {90, 0, 0});  // looking straight down
    const glm::vec3 ground = PhysicsHelper::raycastPlane(Plane({0, 1, 0}, glm::vec3(0)), centre());
    EXPECT_NEAR(glm::distance(ground, glm::vec3(0, 0, 0)), 0.0f, 1e-4f);

    const glm::vec3 ledge = PhysicsHelper::raycastPlane(Plane({0, 1, 0}, glm::vec3(0, 4, 0)), centre());
    EXPECT_NEAR(glm::distance(ledge, glm::vec3(0, 4, 0)), 0.0f, 1e-4f);

    // A plane above the camera lies behind it: the point that far behind is given.
    const glm::vec3 behind = PhysicsHelper::raycastPlane(Plane({0, 1, 0}, glm::vec3(0, 20, 0)), centre());
    EXPECT_NEAR(glm::distance(behind, glm::vec3(0, 20, 0)), 0.0f, 1e-4f);

    // A wall the ray runs along: the ray's own origin, on the near plane.
    const glm::vec3 parallel = PhysicsHelper::raycastPlane(Plane({1, 0, 0}, glm::vec3(5, 0, 0)), centre());
    const engine::Ray ray = engine::Camera::main()->screenPointToRay({100, 50});
    EXPECT_NEAR(glm::distance(parallel, ray.origin), 0.0f, 1e-5f);
}

TEST_F(PhysicsHelperTest, PointerFormsUseTheInputsPosition) {
    auto input = std::make_shared<engine::ScriptedInputDriver>();
    world->moduleOrAdd<engine::InputModule>().setDriver(input);
    mainCamera({0, 10, 0}, {90, 0, 0});

    GameObject& box = GameObject::create("Crate");
    box.setLayer(3);
    box.transform().setPosition({0, 1, 0});
    box.addComponent<engine::BoxCollider>();

    // The move is queued for the coming frame, so the pointer only has this position once
    // frames(1) has run.
    input->pointerMove(input->nextFrame(), {100, 50});
    frames(1);
    EXPECT_NEAR(glm::distance(PhysicsHelper::raycastPlane(Plane({0, 1, 0}, glm::vec3(0))), glm::vec3(0)), 0.0f, 1e-4f);
    auto hit = PhysicsHelper::raycast(1 << 3);
    ASSERT_TRUE(hit);
    // The crate is centred at height 1 and its top face is half a unit higher, so the downward ray
    // stops at 1.5 before reaching the ground.
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    EXPECT_EQ(hit->transform.get(), &box.transform());
    EXPECT_FALSE(PhysicsHelper::raycast(1 << 4)) << "another layer's mask misses it";

    input->pointerMove(input->nextFrame(), {0, 0});  // the corner ray passes beside the crate
    frames(1);
    EXPECT_FALSE(PhysicsHelper::raycast(1 << 3));
}

TEST_F(PhysicsHelperTest, RaycastReachesAThousandUnits) {
    mainCamera({0, 0, 0}, {0, 0, 0});
    GameObject& near = GameObject::create("Near");
    // The crate's near face is at 998.5, inside the reach; moved to 1002 its face is at 1001.5,
    // outside it.
    near.transform().setPosition({0, 0, 999});
    near.addComponent<engine::BoxCollider>();
    auto input = std::make_shared<engine::ScriptedInputDriver>();
    world->moduleOrAdd<engine::InputModule>().setDriver(input);
    input->pointerMove(input->nextFrame(), {100, 50});
    frames(1);
    ASSERT_TRUE(PhysicsHelper::raycast(engine::Physics::AllLayers));
    near.transform().setPosition({0, 0, 1002});
    EXPECT_FALSE(PhysicsHelper::raycast(engine::Physics::AllLayers)) << "beyond the reach";
}

TEST_F(PhysicsHelperTest, WithoutAMainCameraItSaysWhatToDo) {
    try {
        PhysicsHelper::raycastPlane(Plane({0, 1, 0}, glm::vec3(0)), centre());
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[PhysicsHelper::raycastPlane] There is no main camera to cast from; tag an enabled camera \"MainCamera\".");
    }
    // The pointer form needs the camera too and fails with the same kind of error, rather than
    // reporting a miss.
    EXPECT_THROW(PhysicsHelper::raycast(engine::Physics::AllLayers), std::logic_error);
}

}  // namespace
