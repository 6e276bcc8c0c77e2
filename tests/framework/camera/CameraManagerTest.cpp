// The camera manager over cameras built in code: collecting them, instant switches, blends through the
// transition camera (poses, field of view, timing, a moving target, interruption), the stack, the
// "ChangeCamera" event, and the errors for a missing kind, parent, follow camera or transition camera.
#include "tests/framework/camera/CameraRig.h"

#include "framework/camera/BaseCameraManager.h"
#include "framework/core/Dispatcher.h"
#include "framework/core/Event.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace camera_tests;

// The base is a template over the kind enum; this gives it a concrete type that can be added to an
// object as a component.
class TestCameraManager : public Tovik::BaseCameraManager<Kind> {
    BL_COMPONENT(TestCameraManager)
};

constexpr float EPS = 1e-4f;

class CameraManagerTest : public testing_support::WorldTest {
protected:
    // The order of the add() calls is the child order, and NearCam must come first because
    // initialize() makes the first child current. FarCam differs from NearCam in position,
    // rotation and field of view, so a blend between them shows all three. The manager is created
    // but not initialized, which lets a test change the cameras first.
    CameraManagerTest() {
        engine::GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();
        parent = &engine::GameObject::create("Cameras");
        parent->setTag("CameraParentTag");
        nearCam = &add("NearCam", Kind::Near, {0, 0, 0}, 40.0f);
        farCam = &add("FarCam", Kind::Far, {30, 0, 0}, 80.0f);
        sideCam = &add("SideCam", Kind::Side, {0, 10, 0}, 60.0f);
        blendCam = &add("BlendCam", Kind::Blend, {0, 0, 0}, 60.0f);
        blendCam->setTransitionCamera(true);
        farCam->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        manager = &engine::GameObject::create("CameraManager").addComponent<TestCameraManager>();
    }

    // The kind is set in the setup callback, which makeCamera() runs while the object is still
    // inactive, so the camera already has its kind when it wakes. Position and field of view
    // follow on the live camera.
    TestCamera& add(const std::string& name, Kind kind, const glm::vec3& position, float fov) {
        TestCamera& cam = makeCamera(name, [&](TestCamera& c) { c.setType(kind); }, &parent->transform());
        cam.transform().setPosition(position);
        cam.setFOV(fov);
        return cam;
    }
    // Names come in this fixed order, not in the order of switching. A camera counts as on with
    // both its Camera and its AudioListener enabled, so one left half on is missing from the list.
    // Cameras that a test adds itself are not looked at.
    std::vector<std::string> enabledCameras() const {
        std::vector<std::string> out;
        for (TestCamera* c : {nearCam, farCam, sideCam, blendCam})
            if (cameraOn(*c)) out.push_back(c->gameObject().name());
        return out;
    }
    // Sends the event through the dispatcher instead of calling the manager, so the manager's own
    // subscription is what gets tested.
    void dispatchChange(Kind kind) {
        Tovik::Event<Kind> e(TestCameraManager::CHANGE_CAMERA, kind);
        Tovik::Dispatcher::instance()->dispatch<Kind>(nullptr, e);
    }

    // The world owns these objects; the pointers only refer to them. A test that destroys one of
    // the four cameras must not call enabledCameras() afterwards, since that reads through all of
    // them.
    engine::GameObject* parent = nullptr;
    TestCamera* nearCam = nullptr;
    TestCamera* farCam = nullptr;
    TestCamera* sideCam = nullptr;
    TestCamera* blendCam = nullptr;
    TestCameraManager* manager = nullptr;
};

using ::testing::ElementsAre;

TEST_F(CameraManagerTest, InitializeCollectsTheChildrenInOrderAndUsesTheFirst) {
    manager->initialize();
    for (const char* name : {"NearCam", "FarCam", "SideCam", "BlendCam"})
        EXPECT_EQ(log.count(std::string("Camera: ") + name + " added list."), 1) << name;
    EXPECT_EQ(manager->cameraParent(), &parent->transform());
    // The transition camera is counted with the others: it is a child like them, with a kind of
    // its own.
    EXPECT_EQ(manager->selectedCameras().size(), 4u);
    EXPECT_EQ(manager->currentCamera(), nearCam);
    EXPECT_EQ(manager->transitionCamera(), blendCam);
    EXPECT_EQ(manager->activeCamera(), nearCam->camera());
    EXPECT_THAT(enabledCameras(), ElementsAre("NearCam"));
    EXPECT_EQ(&manager->bringCamera(Kind::Side), sideCam);
}

TEST_F(CameraManagerTest, ALaterCameraOfAKindReplacesTheEarlierAndARepeatedInitializeKeepsTheCameras) {
    // Added last, so it comes after FarCam among the children and shares its kind.
    TestCamera& second = add("SecondFar", Kind::Far, {1, 1, 1}, 50.0f);
    second.setTransitionCamera(true);  // of several marked, the last one carries the blends
    manager->initialize();
    EXPECT_EQ(&manager->bringCamera(Kind::Far), &second);
    EXPECT_EQ(manager->transitionCamera(), &second);
    manager->initialize();
    frames(2);
    // Five, not ten: the second initialize() does not collect the children twice. Both Far cameras
    // stay in the list, although looking up the kind gives just the later one.
    EXPECT_EQ(manager->selectedCameras().size(), 5u);
    EXPECT_EQ(&manager->bringCamera(Kind::Far), &second);
    EXPECT_EQ(manager->currentCamera(), nearCam);
}

TEST_F(CameraManagerTest, AnInstantSwitchTurnsTheNewCameraOnAndTheOldOffInTheSameCall) {
    manager->initialize();
    std::vector<TestCamera*> called;
    // No frame runs before the checks, so the hand-over and the callback must both happen inside
    // this call.
    manager->switchCamera(Kind::Side, 0.0f, [&](Tovik::BaseCamera<Kind>& c) { called.push_back(static_cast<TestCamera*>(&c)); });
    EXPECT_THAT(enabledCameras(), ElementsAre("SideCam"));
    EXPECT_EQ(manager->currentCamera(), sideCam);
    EXPECT_THAT(called, ElementsAre(sideCam));
}

TEST_F(CameraManagerTest, ABlendCarriesPoseAndFieldOfViewToTheNewCameraAndHandsOverAfterItsDuration) {
    manager->initialize();
    frames(1);
    std::uint64_t completedOnFrame = 0;
    int calls = 0;
    manager->switchCamera(Kind::Far, 1.0f, [&](Tovik::BaseCamera<Kind>& c) {
        ++calls;
        completedOnFrame = engine::Time::frameCount();
        EXPECT_EQ(&c, farCam);
    });
    // Read right after the call, with no frame between, so it is the frame on which the blend took
    // its first step.
    const std::uint64_t startFrame = engine::Time::frameCount();
    // From the start the target is current and only the transition camera is on.
    EXPECT_EQ(manager->currentCamera(), farCam);
    EXPECT_THAT(enabledCameras(), ElementsAre("BlendCam"));
    EXPECT_NEAR(blendCam->transform().position().x, 30.0f / 60.0f, EPS);  // the first step is taken at once

    // One step at the switch and 29 more make 0.5 s of 1 s. Half way lies x = 15 between 0 and 30,
    // a field of view of 60 between 40 and 80, and 45 of the 90 degrees.
    frames(29);  // 30 steps: half way
    EXPECT_NEAR(blendCam->transform().position().x, 15.0f, 0.01f);
    EXPECT_NEAR(blendCam->FOV(), 60.0f, 0.05f);
    EXPECT_NEAR(angleBetween(blendCam->transform().rotation(), nearCam->transform().rotation()), 45.0f, 0.2f);
    EXPECT_THAT(enabledCameras(), ElementsAre("BlendCam"));

    // 69 frames after the switch, well past the end, so a callback that fired again on later
    // frames would show in the count.
    frames(40);
    EXPECT_EQ(calls, 1);
    // 60 steps of 1/60 s; a float sum of 1/60 may need one more.
    EXPECT_GE(completedOnFrame - startFrame, 59u);
    EXPECT_LE(completedOnFrame - startFrame, 60u);
    EXPECT_THAT(enabledCameras(), ElementsAre("FarCam"));
    EXPECT_FALSE(manager->blending());
    // Compared exactly: the blend finishes on the target's position, not merely near it, so the
    // hand-over causes no jump.
    EXPECT_EQ(blendCam->transform().position(), farCam->transform().position());
    EXPECT_FLOAT_EQ(blendCam->FOV(), 80.0f);
    EXPECT_LT(angleBetween(blendCam->transform().rotation(), farCam->transform().rotation()), 0.01f);
}

TEST_F(CameraManagerTest, ABlendToACameraOnTheSameSpotEndsAtItsFirstStep) {
    manager->initialize();
    // Moved away from NearCam first. The blend can end at once only if starting it places the
    // transition camera at the current camera's pose.
    blendCam->transform().setPosition({5, 5, 5});
    int calls = 0;
    manager->switchCamera(Kind::Near, 1.0f, [&](Tovik::BaseCamera<Kind>&) { ++calls; });
    // From Near to Near: the transition camera starts on the target, which ends the blend there.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->blending());
    EXPECT_THAT(enabledCameras(), ElementsAre("NearCam"));
}

TEST_F(CameraManagerTest, ABlendTracksAMovingTargetCameraAndEndsWhereItStandsThen) {
    manager->initialize();
    manager->switchCamera(Kind::Far, 0.5f);
    // The target moves before each frame. The blend of 0.5 s takes about 30 steps, the first
    // inside switchCamera(), so it ends with the target near z = 29, while FarCam goes on to 40.
    for (int i = 0; i < 40; ++i) {
        farCam->transform().translate({0, 0, 1});
        frames(1);
    }
    EXPECT_THAT(enabledCameras(), ElementsAre("FarCam"));
    // It ended on the frame it reached the moving camera, which then went on moving alone.
    EXPECT_EQ(blendCam->transform().position().x, 30.0f);
    EXPECT_GT(blendCam->transform().position().z, 25.0f);
    EXPECT_LE(blendCam->transform().position().z, farCam->transform().position().z);
}

TEST_F(CameraManagerTest, DisablingTheManagerMidBlendLeavesTheTransitionCameraOnWhereItStands) {
    manager->initialize();
    manager->switchCamera(Kind::Far, 1.0f);
    frames(10);
    manager->setEnabled(false);
    const glm::vec3 stoppedAt = blendCam->transform().position();
    // Longer than the whole blend, so one still running would have finished and turned FarCam on.
    frames(90);
    EXPECT_THAT(enabledCameras(), ElementsAre("BlendCam"));
    EXPECT_EQ(blendCam->transform().position(), stoppedAt);
    // About 11 steps of 0.5 were taken, which leaves the camera near x = 5.5, clearly between the
    // two ends.
    EXPECT_GT(stoppedAt.x, 0.0f);
    EXPECT_LT(stoppedAt.x, 30.0f);
}

TEST_F(CameraManagerTest, ASwitchDuringABlendEndsItSoThatOneCameraIsLeftOn) {
    manager->initialize();
    manager->switchCamera(Kind::Far, 1.0f);
    frames(20);
    // FarCam is already the current camera here, though not yet on. If the first blend lived on,
    // it would finish within the 120 frames and turn FarCam on beside SideCam.
    manager->switchCamera(Kind::Side, 1.0f);
    frames(120);
    EXPECT_THAT(enabledCameras(), ElementsAre("SideCam"));

    manager->switchCamera(Kind::Near, 1.0f);
    frames(20);
    // The same for an instant switch: the frames that follow give a leftover blend to NearCam time
    // to show itself.
    manager->switchCamera(Kind::Far, 0.0f);
    frames(120);
    EXPECT_THAT(enabledCameras(), ElementsAre("FarCam"));
}

TEST_F(CameraManagerTest, TheChangeCameraEventBlendsForOneSecondWhileTheManagerIsEnabled) {
    manager->initialize();
    dispatchChange(Kind::Side);
    EXPECT_EQ(manager->currentCamera(), sideCam);
    EXPECT_TRUE(manager->blending());
    // One second is 60 steps; the extra frame covers a float sum that falls just short of 1.
    frames(61);
    EXPECT_THAT(enabledCameras(), ElementsAre("SideCam"));

    manager->setEnabled(false);
    // The same event is sent twice, ignored while the manager is disabled and obeyed once it is
    // enabled again, so enabling must restore the subscription.
    dispatchChange(Kind::Near);
    EXPECT_EQ(manager->currentCamera(), sideCam);
    manager->setEnabled(true);
    dispatchChange(Kind::Near);
    EXPECT_EQ(manager->currentCamera(), nearCam);
}

TEST_F(CameraManagerTest, PushPutsTheCurrentCameraAsideOnceAndPopReturnsInOrder) {
    manager->initialize();
    manager->pushCamera(Kind::Side);
    EXPECT_EQ(manager->currentCamera(), sideCam);
    // Pushing deactivates the whole object of the camera put aside, not just its Camera component,
    // so activeSelf() is what tells.
    EXPECT_FALSE(nearCam->gameObject().activeSelf());
    EXPECT_TRUE(sideCam->gameObject().activeSelf());
    EXPECT_TRUE(cameraOn(*sideCam));  // it was off since initialize: pushing it shows it
    manager->pushCamera(Kind::Far);
    ASSERT_EQ(manager->cameraStack().size(), 2u);
    EXPECT_EQ(manager->cameraStack()[0].get(), nearCam);
    EXPECT_EQ(manager->cameraStack()[1].get(), sideCam);

    // The stack goes from Near, Side to Near, Side, Far. Three pops then return Far, Side and
    // Near, so a camera may be shown while an entry for it still waits on the stack.
    manager->pushCamera(Kind::Side);  // puts Far aside and shows Side, which is stacked already
    manager->pushCamera(Kind::Near);  // the current camera is on the stack: nothing happens
    EXPECT_EQ(manager->cameraStack().size(), 3u);
    EXPECT_EQ(manager->currentCamera(), sideCam);

    std::vector<TestCamera*> popped;
    for (int i = 0; i < 3; ++i) {
        manager->popCamera();
        popped.push_back(static_cast<TestCamera*>(manager->currentCamera()));
    }
    EXPECT_THAT(popped, ElementsAre(farCam, sideCam, nearCam));
    EXPECT_TRUE(nearCam->gameObject().activeSelf());
    EXPECT_FALSE(sideCam->gameObject().activeSelf());
    EXPECT_TRUE(cameraOn(*nearCam));

    // Popping an empty stack logs an error and keeps the current camera; unlike a missing kind, it
    // doesn't throw.
    manager->popCamera();
    EXPECT_EQ(log.count("[CameraManager::popCamera] The camera stack is empty; there is no camera to return to."), 1);
    EXPECT_EQ(manager->currentCamera(), nearCam);
}

TEST_F(CameraManagerTest, AMissingKindIsAnErrorThatNamesIt) {
    manager->initialize();
    // Destroyed after initialize() collected it, so the lookup has to notice that a camera it once
    // knew is gone.
    engine::destroyImmediate(*sideCam);
    try {
        manager->switchCamera(Kind::Side, 0.0f);  // its camera is gone
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "[CameraManager::bringCamera] 'Side' camera cannot be found!");
    }
    // The lookup must come before the current camera is put aside. In the other order a failed
    // push would leave NearCam inactive with nothing shown in its place.
    EXPECT_THROW(manager->pushCamera(Kind::Side), std::out_of_range);
    EXPECT_TRUE(manager->cameraStack().empty());  // nothing was put aside
    EXPECT_TRUE(nearCam->gameObject().activeSelf());
    EXPECT_EQ(manager->currentCamera(), nearCam);
}

TEST_F(CameraManagerTest, ABlendWithoutATransitionCameraIsAnErrorAndChangesNothing) {
    // Cleared before initialize(), so the manager finds no camera marked for transitions.
    blendCam->setTransitionCamera(false);
    manager->initialize();
    // The error has to come before any camera is switched off, or the scene would be left without
    // a picture. An instant switch needs no transition camera and still works.
    EXPECT_THROW(manager->switchCamera(Kind::Far, 1.0f), std::logic_error);
    EXPECT_THAT(enabledCameras(), ElementsAre("NearCam"));
    manager->switchCamera(Kind::Far, 0.0f);
    EXPECT_THAT(enabledCameras(), ElementsAre("FarCam"));
}

TEST_F(CameraManagerTest, AChildWithoutAFollowCameraOrNoTaggedParentIsAnError) {
    engine::GameObject::create("Stray").transform().setParent(&parent->transform());
    try {
        manager->initialize();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "[CameraManager::getCamerasFromParent] 'Stray' under 'Cameras' has no follow camera; give it one or move it "
                     "elsewhere.");
    }

    // Retagging the parent leaves no object with the expected tag. A new manager is used because
    // it carries nothing over from the failed call above.
    engine::GameObject& otherManager = engine::GameObject::create("Untagged");
    parent->setTag("Untagged");
    engine::destroyImmediate(*manager);
    auto& fresh = otherManager.addComponent<TestCameraManager>();
    try {
        fresh.initialize();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[CameraManager::initialize] No scene object is tagged 'CameraParentTag'; tag the parent of the "
                               "cameras with it.");
    }
}

TEST_F(CameraManagerTest, DestroyCamerasRemovesTheFollowCamerasButKeepsTheirObjectsAndCameras) {
    manager->initialize();
    manager->destroyCameras();
    // The checks come after a full frame, by which time the removed components must be gone.
    frames(1);
    EXPECT_TRUE(manager->selectedCameras().empty());
    EXPECT_EQ(parent->transform().childCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject& go = parent->transform().child(i)->gameObject();
        EXPECT_EQ(go.getComponent<TestCamera>(), nullptr);
        EXPECT_NE(go.getComponent<engine::Camera>(), nullptr);
    }
    // The lookup by kind is emptied along with the list, so a stale entry can't hand out a
    // destroyed camera.
    EXPECT_THROW(manager->bringCamera(Kind::Near), std::out_of_range);
}

}  // namespace
