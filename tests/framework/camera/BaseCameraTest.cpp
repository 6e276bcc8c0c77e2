// The follow camera on the headless world: placement at creation, hard follow with frozen axes, the 1 s
// target blend, smooth follow, and which update runs the follow.
#include "tests/framework/camera/CameraRig.h"

#include "framework/camera/CameraMath.h"
#include "framework/camera/MainCamera.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace camera_tests;
using Tovik::CameraUpdateMethod;

// Default tolerance for positions, in world units; it absorbs rounding from rotating the offset.
constexpr float EPS = 1e-4f;

// Given in the target's own axes: 2 up and 5 behind. Under YAW_90 it becomes (-5, 2, 0) in world
// axes, which several tests rely on.
const glm::vec3 OFFSET{0.0f, 2.0f, -5.0f};
const glm::quat YAW_90 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

// Compares axis by axis, so a failure tells which coordinate is off.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = EPS) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class BaseCameraTest : public testing_support::WorldTest {};

TEST_F(BaseCameraTest, CreationPlacesAtTheRotatedOffsetAndMakesTheBlendTargetAsChild) {
    engine::Transform& target = makeTarget("Target", {10, 0, 0}, YAW_90);
    // The target and offsets are set in the setup callback and no frame runs before the checks, so
    // the pose below comes from creation alone and not from a follow update.
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&target);
        c.setOffsets(OFFSET, {30, 0, 0});
    });
    // A yaw of 90 degrees takes local +z to world +x.
    expectNear(cam.transform().position(), {10 - 5, 2, 0});
    // The offset rotation is the right-hand factor, so the 30 degree pitch is applied in the
    // target's turned frame. Swapping the factors would pitch about the world x axis instead.
    EXPECT_LT(angleBetween(cam.transform().rotation(), YAW_90 * Tovik::CameraMath::euler({30, 0, 0})), 0.01f);
    expectNear(cam.initialTargetPosition(), {10, 0, 0});
    ASSERT_NE(cam.transitionTarget(), nullptr);
    EXPECT_EQ(cam.transitionTarget()->gameObject().name(), "__TransitionTarget_Cam");
    EXPECT_EQ(cam.transitionTarget()->parent(), &cam.transform());
}

TEST_F(BaseCameraTest, WithoutATargetNothingMovesAndWithoutACameraCreationFails) {
    // Without a target the camera keeps the position given in setup, and the recorded first target
    // position stays at zero.
    TestCamera& cam = makeCamera("Free", [](TestCamera& c) { c.transform().setPosition({1, 2, 3}); });
    frames(3);
    expectNear(cam.transform().position(), {1, 2, 3});
    expectNear(cam.initialTargetPosition(), {0, 0, 0});

    engine::GameObject& bare = engine::GameObject::create("Bare");
    // The object is already active, so the component wakes as soon as it is added and its failure
    // turns up in the log without a frame being run.
    bare.addComponent<TestCamera>();
    EXPECT_EQ(log.count("[BaseCamera::Awake] 'Bare' has no Camera; a follow camera needs a Camera component on its object."), 1);
}

// One row of the hard follow table: which axes follow, and where the camera must end up.
struct AxisCase {
    bool x, y, z;
    glm::vec3 expected;  // camera position after the target moved from (1, 1, 1) to (4, 5, 6)
};

TEST_F(BaseCameraTest, HardFollowTakesOnlyTheFollowedAxesAndFreezesTheRestAtTheFirstTarget) {
    // A followed axis takes the target's new value, a frozen one keeps the value from creation,
    // and the offset is added to both. Following x only gives (4, 1, 1) + (0, 2, -5) = (4, 3, -4).
    const std::vector<AxisCase> cases = {
        {false, false, false, glm::vec3(1, 1, 1) + OFFSET},
        {true, false, false, glm::vec3(4, 1, 1) + OFFSET},
        {false, true, false, glm::vec3(1, 5, 1) + OFFSET},
        {true, true, true, glm::vec3(4, 5, 6) + OFFSET},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << c.x << c.y << c.z);
        engine::Transform& target = makeTarget("Target", {1, 1, 1});
        TestCamera& cam = makeCamera("Cam", [&](TestCamera& cc) {
            cc.setTarget(&target);
            cc.setOffsets(OFFSET, {});
            cc.changeFollowStates(c.x, c.y, c.z);
        });
        // Moved after creation, so (1, 1, 1) is already recorded as the value the frozen axes
        // hold.
        target.setPosition({4, 5, 6});
        frames(1);
        expectNear(cam.transform().position(), c.expected);
    }
}

TEST_F(BaseCameraTest, WithAllAxesFrozenTheOffsetStillTurnsWithTheTarget) {
    engine::Transform& target = makeTarget("Target", {0, 0, 0});
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&target);
        c.setOffsets(OFFSET, {});
    });
    // No follow states were set, so all three axes are frozen by default. The move to x = 100 is
    // ignored and the base stays at the origin, but the turn still swings the offset from (0, 2,
    // -5) to (-5, 2, 0).
    target.setPositionAndRotation({100, 0, 0}, YAW_90);
    frames(1);
    expectNear(cam.transform().position(), {-5, 2, 0});
    EXPECT_LT(angleBetween(cam.transform().rotation(), YAW_90), 0.01f);
}

TEST_F(BaseCameraTest, AFrozenAxisKeepsTheFirstTargetsValueAfterAChangeOfTarget) {
    engine::Transform& first = makeTarget("First", {0, 3, 0});
    engine::Transform& second = makeTarget("Second", {7, 9, 2});
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&first);
        c.changeFollowStates(true, false, true);
    });
    // With no second argument the change is immediate. x and z jump to the second target while y
    // stays at 3, because the frozen value is recorded once at creation and not again for a new
    // target.
    cam.changeTarget(&second);
    frames(1);
    expectNear(cam.transform().position(), {7, 3, 2});
    expectNear(cam.initialTargetPosition(), {0, 3, 0});
}

TEST_F(BaseCameraTest, ATargetBlendStartsAtTheOldPoseMovesLinearlyWithoutOvershootAndEndsOnTheNewTargetAfterOneSecond) {
    engine::Transform& a = makeTarget("A", {0, 0, 0});
    // At a distance of 60 and 60 frames in the blend's second, the camera moves one unit a frame,
    // which keeps the expected positions easy to read.
    engine::Transform& b = makeTarget("B", {60, 0, 0}, YAW_90);
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&a);
        c.changeFollowStates(true, true, true);
    });
    frames(1);
    // Passing false asks for a blend. While it runs, the camera's target is its own transition
    // object, and the new target takes that place only at the end.
    cam.changeTarget(&b, false);
    EXPECT_TRUE(cam.inTargetBlend());
    EXPECT_EQ(cam.target(), cam.transitionTarget());

    frames(1);  // the first update of a blend still shows the old target's pose
    expectNear(cam.transform().position(), {0, 0, 0});
    EXPECT_LT(angleBetween(cam.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.01f);

    float lastX = 0.0f;
    // Starts at 1 because the first blend frame has already run above. The limit of 200 ends the
    // loop if the blend never does.
    int blendFrames = 1;
    while (cam.inTargetBlend() && blendFrames < 200) {
        frames(1);
        ++blendFrames;
        const float x = cam.transform().position().x;
        EXPECT_GE(x, lastX - EPS);
        EXPECT_LE(x, 60.0f + EPS);  // never past the new target
        // The frame that ends the blend is left out, since the camera is then on the new target
        // itself. On the 31st update, for example, 30/60 of the second has passed and x should be
        // 30.
        if (cam.inTargetBlend()) {  // elapsed (frames - 1) / 60 of the second
            EXPECT_NEAR(x, 60.0f * static_cast<float>(blendFrames - 1) / 60.0f, 0.01f);
        }
        lastX = x;
    }
    // e reaches 1 on the 61st update (it is 0 on the first); a float sum of 1/60 may take one more.
    EXPECT_GE(blendFrames, 61);
    EXPECT_LE(blendFrames, 62);
    EXPECT_EQ(cam.target(), &b);
    expectNear(cam.transform().position(), {60, 0, 0});
    EXPECT_LT(angleBetween(cam.transform().rotation(), YAW_90), 0.01f);
}

TEST_F(BaseCameraTest, ATargetBlendFollowedInThePhysicsStepAlsoLastsAboutOneSecond) {
    engine::Time::setFixedDeltaTime(0.02f);  // 50 steps a second against 60 frames
    engine::Transform& a = makeTarget("A", {0, 0, 0});
    engine::Transform& b = makeTarget("B", {10, 0, 0});
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&a);
        c.setUpdateMethod(CameraUpdateMethod::Fixed);
        c.changeFollowStates(true, true, true);
    });
    cam.changeTarget(&b, false);
    int frameCount = 0;
    while (cam.inTargetBlend() && frameCount < 200) {
        frames(1);
        ++frameCount;
    }
    // The first step shows the old pose, so the blend needs 51 steps of 0.02 s, or 1.02 s: about
    // 61 frames. Advancing by the frame time in each step would take 61 steps, about 73 frames,
    // and miss the upper bound.
    EXPECT_GE(frameCount, 59);
    EXPECT_LE(frameCount, 64);
    expectNear(cam.transform().position(), {10, 0, 0});
}

TEST_F(BaseCameraTest, ABlendTracksAMovingNewTargetAndAnInstantChangeEndsIt) {
    engine::Transform& a = makeTarget("A", {0, 0, 0});
    engine::Transform& b = makeTarget("B", {10, 0, 0});
    engine::Transform& c = makeTarget("C", {0, 0, 50});
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& cc) {
        cc.setTarget(&a);
        cc.changeFollowStates(true, true, true);
    });
    cam.changeTarget(&b, false);
    for (int i = 0; i < 70; ++i) {
        // The target climbs 0.5 before every frame and ends 35 units up. A blend towards the place
        // it had at the start would finish far below it.
        b.translate({0, 0.5f, 0});
        frames(1);
    }
    EXPECT_FALSE(cam.inTargetBlend());
    expectNear(cam.transform().position(), b.position());

    cam.changeTarget(&a, false);
    frames(10);
    // Ten frames into the blend towards A, so about fifty remain. The 80 frames that follow run
    // well past that point, where a blend that was not cancelled would have set A as the target.
    cam.changeTarget(&c);  // at once: the blend toward A must not take over when it would have ended
    EXPECT_FALSE(cam.inTargetBlend());
    frames(80);
    EXPECT_EQ(cam.target(), &c);
    expectNear(cam.transform().position(), {0, 0, 50});
}

TEST_F(BaseCameraTest, WithoutATargetAChangeIsInstantAndABlendToATargetThatIsDestroyedStops) {
    engine::Transform& a = makeTarget("A", {0, 0, 0});
    TestCamera& cam = makeCamera("Cam", [](TestCamera& c) { c.changeFollowStates(true, true, true); });
    // A blend is asked for, but there is no old target to blend from, so the change takes effect
    // at once.
    cam.changeTarget(&a, false);
    EXPECT_FALSE(cam.inTargetBlend());
    EXPECT_EQ(cam.target(), &a);

    engine::Transform& gone = makeTarget("Gone", {5, 0, 0});
    cam.changeTarget(&gone, false);
    frames(5);
    const glm::vec3 before = cam.transform().position();
    // The new target disappears five frames into its blend. The camera must then drop to no target
    // at all, rather than stay bound to its transition object, and keep the position it had
    // reached.
    engine::destroyImmediate(gone.gameObject());
    frames(3);
    EXPECT_FALSE(cam.inTargetBlend());
    EXPECT_EQ(cam.target(), nullptr);
    expectNear(cam.transform().position(), before);
}

TEST_F(BaseCameraTest, SmoothFollowConvergesOnTheTargetWithoutOvershoot) {
    engine::Transform& target = makeTarget("Target", {0, 0, 0});
    TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
        c.setTarget(&target);
        c.changeFollowStates(true, true, true);
        c.setSmoothFollow(true);
        // The first value is the smoothing time of the position in seconds, the second the rate of
        // the rotation. The two are checked separately below.
        c.setSmoothing(0.2f, 2.0f);
    });
    target.setPositionAndRotation({10, -4, 0}, YAW_90);
    float lastGap = distance(cam.transform().position(), target.position());
    float lastAngle = angleBetween(cam.transform().rotation(), YAW_90);
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const glm::vec3 p = cam.transform().position();
        EXPECT_LE(p.x, 10.0f);  // approaches from one side only, on every axis
        EXPECT_GE(p.y, -4.0f);
        const float gap = distance(p, target.position());
        const float angle = angleBetween(cam.transform().rotation(), YAW_90);
        // The gap and the angle may never grow from one frame to the next; the small allowances
        // are for rounding only.
        EXPECT_LE(gap, lastGap + 1e-6f);
        EXPECT_LE(angle, lastAngle + 1e-3f);
        lastGap = gap;
        lastAngle = angle;
    }
    EXPECT_LT(lastGap, 0.01f);
    // The rotation takes step time x rate (1/30) of what is left each frame: a geometric decay.
    EXPECT_NEAR(lastAngle, 90.0f * std::pow(1.0f - 2.0f / 60.0f, 120.0f), 0.05f);
    // A smoothing time of 0.2 s: about half way after a fraction of a second, not at once.
    target.setPosition({20, -4, 0});
    // Six frames are 0.1 s, half the smoothing time. The bounds rule out a camera that has hardly
    // left 10 as well as one that has jumped to 20.
    frames(6);
    const float x = cam.transform().position().x;
    EXPECT_GT(x, 10.5f);
    EXPECT_LT(x, 19.0f);
}

// Pairs an update method with the time step its smooth rotation must use.
struct StepCase {
    CameraUpdateMethod method;
    float expectedStep;  // the step time the rotation rate is multiplied by
};

TEST_F(BaseCameraTest, SmoothRotationStepsByThePhysicsStepWhenFollowingInIt) {
    // Three times the frame time, so using the wrong clock shows clearly: one step turns the
    // camera 90 * 0.05 * 2 = 9 degrees, against 90 / 60 * 2 = 3 with the frame time.
    engine::Time::setFixedDeltaTime(0.05f);
    const std::vector<StepCase> cases = {
        {CameraUpdateMethod::Default, 1.0f / 60.0f},
        {CameraUpdateMethod::Late, 1.0f / 60.0f},
        {CameraUpdateMethod::Fixed, 0.05f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        engine::Transform& target = makeTarget("Target", {0, 0, 0});
        TestCamera& cam = makeCamera("Cam", [&](TestCamera& cc) {
            cc.setTarget(&target);
            cc.setSmoothFollow(true);
            cc.setSmoothing(0.1f, 2.0f);
            cc.setUpdateMethod(c.method);
            // Keeps the world's own updates from turning the camera, so the single updateLogic()
            // call below is the only step measured. That direct call still follows, since stopping
            // affects only the automatic updates.
            cc.stopFollow();
        });
        frames(1);  // a frame of 1/60 s, so that the frame time is known
        target.setRotation(YAW_90);
        cam.updateLogic();
        EXPECT_NEAR(angleBetween(cam.transform().rotation(), glm::quat(1, 0, 0, 0)), 90.0f * c.expectedStep * 2.0f, 0.05f);
    }
}

TEST_F(BaseCameraTest, EachUpdateMethodFollowsInItsOwnUpdateAndStopFollowHolds) {
    for (CameraUpdateMethod method : {CameraUpdateMethod::Default, CameraUpdateMethod::Fixed, CameraUpdateMethod::Late}) {
        engine::Transform& target = makeTarget("Target", {0, 0, 0});
        TestCamera& cam = makeCamera("Cam", [&](TestCamera& c) {
            c.setTarget(&target);
            c.setUpdateMethod(method);
            c.changeFollowStates(true, true, true);
        });
        target.setPosition({3, 0, 0});
        // Two frames rather than one, because a physics step longer than 1/60 s can fall outside a
        // single frame.
        frames(2);
        expectNear(cam.transform().position(), {3, 0, 0});
        cam.stopFollow();
        target.setPosition({9, 0, 0});
        frames(2);
        expectNear(cam.transform().position(), {3, 0, 0});
        // The target was moved while following was stopped, so reaching 9 shows that the camera
        // picks up the current position when it starts again.
        cam.startFollow();
        frames(2);
        expectNear(cam.transform().position(), {9, 0, 0});
    }
}

TEST_F(BaseCameraTest, MainCameraFollowsOnlyInThePhysicsStepOrAfterTheUpdates) {
    // Whether the main camera is expected to move at all under the given update method.
    struct Case {
        CameraUpdateMethod method;
        bool follows;
    };
    for (const Case& c : {Case{CameraUpdateMethod::Default, false}, Case{CameraUpdateMethod::Fixed, true},
                          Case{CameraUpdateMethod::Late, true}}) {
        engine::Transform& target = makeTarget("Target", {0, 0, 0});
        engine::GameObject& go = engine::GameObject::create("Main");
        // Kept inactive while it is put together, so that its camera, target and update method are
        // all in place when activation wakes it.
        go.setActive(false);
        go.addComponent<engine::Camera>();
        auto& cam = go.addComponent<Tovik::MainCamera>();
        cam.setTarget(&target);
        cam.setUpdateMethod(c.method);
        cam.changeFollowStates(true, true, true);
        go.setActive(true);
        EXPECT_EQ(cam.type(), Tovik::CameraType::Game);
        target.setPosition({0, 0, 4});
        frames(2);
        // With the Default method the target's move to z = 4 is ignored and the camera stays at 0,
        // unlike the test camera above, which follows with all three methods.
        EXPECT_NEAR(go.transform().position().z, c.follows ? 4.0f : 0.0f, EPS) << static_cast<int>(c.method);
    }
}

TEST_F(BaseCameraTest, EnableAndDisableSwitchCameraAndListenerAndFovReachesTheCamera) {
    TestCamera& cam = makeCamera("Cam");
    // Camera and listener are switched as a pair, so a disabled camera does not go on hearing for
    // the scene.
    cam.disableCamera();
    EXPECT_FALSE(cam.getComponent<engine::Camera>()->enabled());
    EXPECT_FALSE(cam.getComponent<engine::AudioListener>()->enabled());
    cam.enableCamera();
    EXPECT_TRUE(cameraOn(cam));
    cam.setFOV(42.0f);
    EXPECT_FLOAT_EQ(cam.camera()->fieldOfView(), 42.0f);
    EXPECT_FLOAT_EQ(cam.FOV(), 42.0f);

    // Has a Camera but no AudioListener, so waking succeeds and the missing part is noticed only
    // when disableCamera() needs it. The exception then names the object.
    engine::GameObject& go = engine::GameObject::create("Deaf");
    go.addComponent<engine::Camera>();
    auto& deaf = go.addComponent<TestCamera>();
    try {
        deaf.disableCamera();
        FAIL() << "disableCamera without an AudioListener must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[BaseCamera::disableCamera] 'Deaf' has no AudioListener; add one beside its Camera.");
    }
}

}  // namespace
