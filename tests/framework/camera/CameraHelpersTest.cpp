// The camera helpers on the headless world: the field of view by screen shape, the horizontal field of view
// kept across aspect changes, the mouse orbit, pan and zoom through scripted input, and the damped follow.
#include "framework/camera/FOVController.h"
#include "framework/camera/HorizontalCamera.h"
#include "framework/camera/MouseDragOrbit.h"
#include "framework/camera/SmoothFollow.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The tests set the screen size through static calls, so the destructor resets it; otherwise the
// shape left by one test would carry over into whatever runs next.
class CameraHelpersTest : public testing_support::WorldTest {
protected:
    // The tag is what makes this the main camera. A test that wants none simply doesn't call this.
    engine::Camera& makeMainCamera() {
        engine::GameObject& go = engine::GameObject::create("Main");
        go.setTag(engine::Camera::MAIN_CAMERA_TAG);
        return go.addComponent<engine::Camera>();
    }
    ~CameraHelpersTest() override { engine::Screen::reset(); }
};

// The horizontal field of view a vertical one shows at an aspect.
float horizontalOf(float verticalDegrees, float aspect) {
    // The tangent of the half angle, not the angle itself, grows with the aspect. A vertical 90
    // degrees at aspect 0.5 gives 2 x atan(1 x 0.5), about 53.1 degrees.
    return 2.0f * std::atan(std::tan(glm::radians(verticalDegrees) / 2.0f) * aspect) * engine::Mathf::RAD2DEG;
}

struct ScreenCase {
    int width, height;
    float expected;
};

TEST_F(CameraHelpersTest, FOVControllerPicksByTheScreensShapeAtCreationOnly) {
    // Aspect is width over height. The rows at 9:19 and 0.75 sit exactly on a boundary, so they
    // pin which side of the comparison takes the equal case.
    const std::vector<ScreenCase> cases = {
        {1080, 2280, 65.0f},  // aspect about 0.474: a tall phone
        {900, 1900, 65.0f},   // exactly 9:19
        {1080, 1920, 60.0f},  // 9:16
        {1536, 2048, 55.0f},  // exactly 0.75: a tablet
        {1920, 1080, 55.0f},  // landscape
    };
    engine::Camera& main = makeMainCamera();
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine::Screen::setSize(c.width, c.height);
        // Each pass adds another controller while the earlier ones stay in the world, and all
        // share one main camera. No frame runs before the checks, so the field of view must be set
        // while the component is being added.
        auto& fov = engine::GameObject::create("FOV").addComponent<Tovik::FOVController>();
        EXPECT_FLOAT_EQ(fov.currentFOV(), c.expected);
        EXPECT_FLOAT_EQ(main.fieldOfView(), c.expected);
        EXPECT_FLOAT_EQ(fov.defaultFOV(), 60.0f);
    }
    // The last case left 55. This shape would pick 60 if it were looked at again, so 55 after
    // three frames shows that it is not.
    engine::Screen::setSize(1080, 1920);
    frames(3);
    EXPECT_FLOAT_EQ(main.fieldOfView(), 55.0f);  // not recomputed when the screen changes
}

TEST_F(CameraHelpersTest, FOVControllerWithoutAMainCameraSaysSo) {
    engine::GameObject::create("FOV").addComponent<Tovik::FOVController>();
    EXPECT_EQ(log.count("[FOVController::updateFov] There is no main camera to set the field of view on; tag an enabled "
                        "camera 'MainCamera'."),
              1);
}

TEST_F(CameraHelpersTest, HorizontalCameraKeepsTheHorizontalViewAsTheScreenChangesShape) {
    engine::Screen::setSize(1000, 1000);
    engine::GameObject& go = engine::GameObject::create("Cam");
    auto& camera = go.addComponent<engine::Camera>();
    auto& horizontal = go.addComponent<Tovik::HorizontalCamera>();
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 60.0f);  // at aspect 1 the two are equal
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 5.0f);

    // The half-width of 5 fixes the orthographic size at 5 / aspect: 1.25 at 2000x500, about 8.89
    // at 540x960. Ending on the starting shape shows that errors don't build up over the changes.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{540, 960}, {1920, 1080}, {2000, 500}, {1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Screen::setSize(w, h);
        // The new size is picked up during a frame, so one must run before the camera is read.
        frames(1);
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        EXPECT_FLOAT_EQ(horizontal.lastAspect(), aspect);
        EXPECT_NEAR(horizontalOf(camera.fieldOfView(), aspect), 60.0f, 1e-3f);
        EXPECT_NEAR(camera.orthographicSize() * aspect, 5.0f, 1e-5f);  // the half-width stays 5
    }
}

TEST_F(CameraHelpersTest, HorizontalCameraClampsAndRecomputesOnlyOnAChangedProperty) {
    engine::Screen::setSize(500, 1000);
    engine::GameObject& go = engine::GameObject::create("Cam");
    // The object stays inactive until the bounds are in place, so the first computation on
    // activation already uses 20 to 90.
    go.setActive(false);
    auto& camera = go.addComponent<engine::Camera>();
    auto& horizontal = go.addComponent<Tovik::HorizontalCamera>();
    horizontal.setFovMinMax({20.0f, 90.0f});
    go.setActive(true);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 90.0f);  // about 98 degrees vertically at 1:2, above the bound

    // 33 is written past the component as a marker: any recomputation would overwrite it.
    camera.setFieldOfView(33.0f);
    horizontal.setFieldOfView(60.0f);  // the same value: nothing is recomputed
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 33.0f);
    // At aspect 0.5 this needs about 56.4 degrees vertically, inside the bounds, so the horizontal
    // angle comes back unclamped.
    horizontal.setFieldOfView(30.0f);
    EXPECT_NEAR(horizontalOf(camera.fieldOfView(), 0.5f), 30.0f, 1e-3f);
    horizontal.setFieldOfView(8.0f);  // about 16 degrees vertically, below the bound
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 20.0f);
    // The size is the wanted half-width over the aspect: 8 / 0.5 = 16. The field of view bounds
    // play no part in it.
    horizontal.setOrthographicSize(8.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 16.0f);
}

class MouseDragOrbitTest : public CameraHelpersTest {
protected:
    MouseDragOrbitTest() {
        script = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(script);
        orbit = &engine::GameObject::create("Pivot").addComponent<Tovik::MouseDragOrbit>();
        // As the tests below use them: 0.5 degrees of yaw and 0.25 of pitch per pixel, 0.1 of
        // scale per wheel notch, 0.01 units of pan per pixel.
        orbit->setSpeeds(0.5f, 0.25f, 0.1f, 0.01f);
        orbit->setZoomClamp({0.5f, 1.5f});
        // A quarter of the pending rotation is applied per frame, so three quarters remain for the
        // next.
        orbit->setRotateLerp(0.25f);
    }
    // atan2 gives -180 to 180 degrees, so a turn of 200 would read as -160. Tests that go past a
    // half turn compare the forward vector instead.
    float yaw() const { return glm::degrees(std::atan2(orbit->transform().forward().x, orbit->transform().forward().z)); }
    float pitch() const { return glm::degrees(std::asin(-orbit->transform().forward().y)); }

    std::shared_ptr<engine::ScriptedInputDriver> script;
    Tovik::MouseDragOrbit* orbit = nullptr;
};

TEST_F(MouseDragOrbitTest, ARightDragTurnsTheObjectAndTheTurnDecaysAfterTheDragStops) {
    // The first argument of a script call is the frame it takes effect on. The pointer is placed a
    // frame before the press, so the drag starts from a known anchor.
    script->pointerMove(0, {300, 300});
    script->buttonDown(1, 1);
    script->pointerMove(2, {260, 340});  // 40 px left and 40 px up
    script->buttonUp(3, 1);
    // Runs frames 0 to 2, so the release scripted for frame 3 has not happened yet.
    frames(3);
    // Frame 2 added (40 x 0.5, -40 x 0.25) pending and applied a quarter of it.
    EXPECT_NEAR(orbit->pendingRotation().x, 20.0f * 0.75f, 1e-4f);
    EXPECT_NEAR(yaw(), 5.0f, 1e-3f);
    EXPECT_NEAR(pitch(), -2.5f, 1e-3f);
    std::vector<float> pending;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        pending.push_back(orbit->pendingRotation().x);
    }
    for (std::size_t i = 1; i < pending.size(); ++i) EXPECT_NEAR(pending[i], pending[i - 1] * 0.75f, 1e-4f);
    // After this many frames the remainder, 0.75 to the power of over 100, is negligible, so the
    // whole 20 and 10 degrees have arrived.
    frames(100);
    EXPECT_NEAR(yaw(), 20.0f, 1e-2f);
    EXPECT_NEAR(pitch(), -10.0f, 1e-2f);
}

TEST_F(MouseDragOrbitTest, YawKeepsTurningPastAQuarterTurn) {
    script->pointerMove(0, {600, 300});
    script->buttonDown(1, 1);
    script->pointerMove(2, {200, 300});  // 400 px: 200 degrees
    script->buttonUp(3, 1);
    frames(200);
    // Sine and cosine together fix the direction without the wrap at 180 degrees that yaw() has.
    EXPECT_NEAR(orbit->transform().forward().z, std::cos(glm::radians(200.0f)), 1e-3f);
    EXPECT_NEAR(orbit->transform().forward().x, std::sin(glm::radians(200.0f)), 1e-3f);
}

TEST_F(MouseDragOrbitTest, AMiddleDragPansAlongTheObjectsOwnAxesAndADragFromTheOriginIsIgnored) {
    script->pointerMove(0, {100, 100});
    script->buttonDown(1, 2);
    script->pointerMove(2, {80, 130});
    script->buttonUp(3, 2);
    frames(4);
    // The object is still unrotated, so its own axes match the world's and the pan shows directly
    // in x and y.
    const glm::vec3 p = orbit->transform().position();
    EXPECT_NEAR(p.x, 0.2f, 1e-5f);   // 20 px left of the anchor: along +right
    EXPECT_NEAR(p.y, -0.3f, 1e-5f);  // 30 px above it: along -up
    script->pointerMove(5, {0, 0});
    script->buttonDown(6, 2);
    script->pointerMove(7, {50, 50});
    // Runs frames 4 to 7, so the 50 px move is included. It would shift the object by 0.5 on both
    // axes; exact equality shows that nothing was added.
    frames(4);
    EXPECT_EQ(orbit->transform().position(), p);
}

TEST_F(MouseDragOrbitTest, TheWheelScalesByNotchesWithinTheClamp) {
    // Eight notches of 0.1 from a scale of 1 would reach 1.8, so the upper clamp of 1.5 must hold.
    for (std::uint64_t f = 0; f < 8; ++f) script->scroll(f, {0, 1});
    frames(8);
    EXPECT_FLOAT_EQ(orbit->currentScale(), 1.5f);
    EXPECT_FLOAT_EQ(orbit->transform().localScale().x, 1.5f);
    script->scroll(9, {0, -3});
    // Two frames are needed: the first is frame 8, and the scroll waits for frame 9.
    frames(2);
    EXPECT_NEAR(orbit->currentScale(), 1.4f, 1e-6f);  // a notch is a notch, however far the wheel went
    EXPECT_NEAR(orbit->transform().localScale().z, 1.4f, 1e-6f);
}

TEST_F(CameraHelpersTest, SmoothFollowSettlesOnTheOffsetWithoutOvershoot) {
    engine::Transform& followed = engine::GameObject::create("Followed").transform();
    engine::GameObject& go = engine::GameObject::create("Follower");
    // Inactive while the public fields are filled in, so the component doesn't start without its
    // target.
    go.setActive(false);
    auto& follow = go.addComponent<Tovik::SmoothFollow>();
    follow.followedObject = followed;
    follow.followDistance = {0, 5, -10};
    follow.smoothTime = 0.25f;
    go.setActive(true);
    followed.setPosition({20, 0, 0});
    float last = 0.0f;
    // The bounds are checked on every frame, since an overshoot that later settled would not show
    // in the end position. At 1/60 s a frame, 180 frames are 3 s, twelve times the smooth time.
    for (int i = 0; i < 180; ++i) {
        frames(1);
        const glm::vec3 p = go.transform().position();
        EXPECT_GE(p.x, last);
        EXPECT_LE(p.x, 20.0f);
        EXPECT_LE(p.y, 5.0f);
        EXPECT_GE(p.z, -10.0f);
        last = p.x;
    }
    EXPECT_LT(glm::length(go.transform().position() - glm::vec3(20, 5, -10)), 1e-3f);

    engine::GameObject::create("Lost").addComponent<Tovik::SmoothFollow>();
    frames(1);
    EXPECT_EQ(log.count("[SmoothFollow::Start] 'Lost' has no followedObject; set the transform it is to follow."), 1);
}

}  // namespace
