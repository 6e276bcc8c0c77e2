/*
 * Checks a camera's conversions between world, viewport and screen space, and then its aspect, its
 * settings and how the main and listed cameras are chosen. The geometry tests build cameras from a
 * shared table of poses and send points out and back, so they need no expected coordinates; a few
 * hand-worked cases then fix which way the axes point, which a round trip alone could not show.
 * The screen size is shared static state: the fixture sets it before a test body runs and resets
 * it afterwards, and pixel positions in the tests depend on it. Some tests resize the screen
 * midway, so their later expectations rest on the newer size.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "tests/support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Compares component by component, so the tolerance bounds the error on each axis, not the
// distance between the points. A failure prints both whole vectors and lets the test carry on.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << glm::to_string(actual) << " vs " << glm::to_string(expected);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << glm::to_string(actual) << " vs " << glm::to_string(expected);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << glm::to_string(actual) << " vs " << glm::to_string(expected);
}

struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    bool orthographic;
    // Degrees of field of view when orthographic is false, otherwise half the height of the view
    // in world units.
    float fovOrSize;
};

// Tests that take POSES[0] alone count on its place at the origin, its lack of rotation and its 60
// degrees, so keep that entry first and unchanged.
const Pose POSES[] = {
    {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false, 60.0f},
    {"perspective looking down on the map", {10, 50, -30}, {60, 15, 0}, false, 40.0f},
    {"perspective with roll", {-3, 2, 7}, {-20, 200, 35}, false, 75.0f},
    {"orthographic", {0, 20, 0}, {90, 0, 0}, true, 8.0f},
    {"orthographic turned", {5, -4, 2}, {10, -70, 5}, true, 3.0f},
};

class CameraTest : public testing_support::WorldTest {
protected:
    CameraTest() { Screen::setSize(1280, 720); }
    // Static screen state outlives the fixture; without the reset, a size set by one test would
    // carry over into whatever runs next.
    ~CameraTest() override { Screen::reset(); }

    // Nothing here removes the camera again, so a loop over POSES leaves earlier ones in the
    // world. Callers therefore work through the returned reference and don't look the camera up
    // with Camera::main().
    Camera& makeCamera(const Pose& pose) {
        GameObject& go = GameObject::create(pose.name);
        go.transform().setPosition(pose.position);
        go.transform().setEulerAngles(pose.eulerDegrees);
        Camera& camera = go.addComponent<Camera>();
        camera.setOrthographic(pose.orthographic);
        // Only the setting that matches the projection is written; the other keeps its default.
        if (pose.orthographic) camera.setOrthographicSize(pose.fovOrSize);
        else camera.setFieldOfView(pose.fovOrSize);
        return camera;
    }
};

TEST_F(CameraTest, ScreenAndWorldRoundTripAtManyPoints) {
    const glm::vec3 screenPoints[] = {{0, 0, 1}, {1280, 720, 5}, {640, 360, 10}, {100, 650, 0.5f}, {1100, 40, 250}};
    for (const Pose& pose : POSES) {
        SCOPED_TRACE(pose.name);
        Camera& camera = makeCamera(pose);
        for (const glm::vec3& s : screenPoints) {
            const glm::vec3 world = camera.screenToWorldPoint(s);
            // Within a hundredth of a pixel; world coordinates far from the origin cost float precision.
            const glm::vec3 back = camera.worldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 0.01f);
            EXPECT_NEAR(back.y, s.y, 0.01f);
            // The allowed error grows with depth, since float precision is relative: 0.025 at
            // depth 250, but never tighter than 0.0001 for depths below 1.
            EXPECT_NEAR(back.z, s.z, 1e-4f * std::max(1.0f, s.z));
            // The depth is the distance along the camera's forward.
            EXPECT_NEAR(glm::dot(world - pose.position, camera.transform().forward()), s.z, 1e-3f * std::max(1.0f, s.z));
        }
        // The fixed points may fall behind some poses and be skipped below. The first lies 3 units
        // straight ahead of the camera, so every pose checks at least one.
        const glm::vec3 worldPoints[] = {pose.position + camera.transform().forward() * 3.0f, {1, 2, 3}, {-40, 10, 60}};
        for (const glm::vec3& w : worldPoints) {
            const glm::vec3 s = camera.worldToScreenPoint(w);
            if (s.z <= 0.0f) continue;  // behind the camera has no single screen point to return to
            // The tolerance scales with the distance from the origin: (-40, 10, 60) is about 72.8
            // long, which allows about 0.073 on each axis.
            expectNear(camera.screenToWorldPoint(s), w, 1e-3f * std::max(1.0f, glm::length(w)));
            expectNear(camera.viewportToWorldPoint(camera.worldToViewportPoint(w)), w, 1e-3f * std::max(1.0f, glm::length(w)));
        }
    }
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsForwardFromTheNearPlane) {
    for (const Pose& pose : POSES) {
        SCOPED_TRACE(pose.name);
        Camera& camera = makeCamera(pose);
        // Half of the fixture's 1280 by 720. At the centre, perspective and orthographic rays
        // coincide with the camera's axis, so one expectation serves both kinds.
        const Ray ray = camera.screenPointToRay({640, 360});
        expectNear(ray.direction, camera.transform().forward(), 1e-5f);
        expectNear(ray.origin, pose.position + camera.transform().forward() * camera.nearClipPlane(), 1e-4f);
    }
}

TEST_F(CameraTest, EveryPointOnAScreenRayProjectsBackToItsPixel) {
    const glm::vec2 pixels[] = {{0, 0}, {1280, 0}, {200, 700}, {999, 333}};
    for (const Pose& pose : POSES) {
        SCOPED_TRACE(pose.name);
        Camera& camera = makeCamera(pose);
        for (const glm::vec2& p : pixels) {
            const Ray ray = camera.screenPointToRay(p);
            // Distance runs along the ray from its origin, so 0 tests the origin itself. Off the
            // centre of a perspective view it differs from depth, which is why only x and y are
            // compared.
            for (float distance : {0.0f, 1.0f, 40.0f, 400.0f}) {
                const glm::vec3 s = camera.worldToScreenPoint(ray.getPoint(distance));
                EXPECT_NEAR(s.x, p.x, 0.02f);
                EXPECT_NEAR(s.y, p.y, 0.02f);
            }
        }
    }
}

TEST_F(CameraTest, FrustumCornersLandOnScreenCorners) {
    // Hand-made cases: a 90 degree square view sees (d, d, d) in its top-right corner; pixel (0, 0)
    // is the bottom-left.
    Screen::setSize(800, 800);
    // Half of 90 degrees has a tangent of 1, so the view reaches as far up and sideways as the
    // point is deep. For (0, 1, 2) the height is half of that reach: 400 + 0.5 * 400 = 600.
    Camera& perspective = makeCamera({"perspective", {0, 0, 0}, {0, 0, 0}, false, 90.0f});
    expectNear(perspective.worldToScreenPoint({4, 4, 4}), {800, 800, 4}, 1e-3f);
    expectNear(perspective.worldToScreenPoint({-2, -2, 2}), {0, 0, 2}, 1e-3f);
    expectNear(perspective.worldToScreenPoint({0, 1, 2}), {400, 600, 2}, 1e-3f);
    EXPECT_LT(perspective.screenPointToRay({0, 0}).direction.x, 0.0f);
    EXPECT_LT(perspective.screenPointToRay({0, 0}).direction.y, 0.0f);

    // Size 5 shows 10 units over 800 pixels, or 80 pixels a unit, whatever the depth: x = -2.5
    // lands at 400 - 200 = 200.
    Camera& ortho = makeCamera({"ortho", {0, 0, 0}, {0, 0, 0}, true, 5.0f});
    expectNear(ortho.worldToScreenPoint({5, 5, 30}), {800, 800, 30}, 1e-3f);
    expectNear(ortho.worldToScreenPoint({-2.5f, 0, 1}), {200, 400, 1}, 1e-3f);
    expectNear(ortho.screenPointToRay({0, 800}).direction, {0, 0, 1}, 1e-6f);
    // Orthographic rays are parallel, so the pixel shifts the origin instead of the direction: the
    // top-left pixel starts at (-5, 5) on the near plane.
    expectNear(ortho.screenPointToRay({0, 800}).origin, {-5, 5, ortho.nearClipPlane()}, 1e-4f);

    // Turned to look along +x: screen right is then world -z.
    Camera& turned = makeCamera({"turned", {0, 0, 0}, {0, 90, 0}, false, 90.0f});
    expectNear(turned.worldToScreenPoint({2, 0, -2}), {800, 400, 2}, 1e-3f);
}

TEST_F(CameraTest, MatricesAgreeWithThePointConversions) {
    const glm::vec3 worldPoints[] = {{1, 2, 3}, {-5, 0, 40}, {12, -3, 8}};
    for (const Pose& pose : POSES) {
        SCOPED_TRACE(pose.name);
        Camera& camera = makeCamera(pose);
        // Set explicitly because the depth check below uses the same 0.5 and 500; change them
        // together.
        camera.setClipPlanes(0.5f, 500.0f);
        const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
        for (const glm::vec3& w : worldPoints) {
            const glm::vec3 viewport = camera.worldToViewportPoint(w);
            // Has to come before the divide by clip.w, which in a perspective view is zero or
            // negative for points that aren't in front of the camera.
            if (viewport.z <= 0.0f) continue;
            const glm::vec4 clip = viewProjection * glm::vec4(w, 1.0f);
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            // Normalised device coordinates run from -1 to 1 and viewport coordinates from 0 to 1,
            // hence the shift and halving.
            EXPECT_NEAR((ndc.x + 1) * 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f, viewport.y, 1e-4f);
        }
        // The near and far planes map to the ends of OpenGL's depth range.
        for (const auto& [depth, expectedZ] : {std::pair{0.5f, -1.0f}, std::pair{500.0f, 1.0f}}) {
            // The point is off centre on purpose: depth must map to the same end of the range
            // anywhere on the plane.
            const glm::vec4 clip = viewProjection * glm::vec4(camera.viewportToWorldPoint({0.3f, 0.6f, depth}), 1.0f);
            EXPECT_NEAR(clip.z / clip.w, expectedZ, 1e-3f);
        }
        // The camera sits at the origin of its own space, so this transform must give back its
        // world position.
        expectNear(glm::vec3(camera.cameraToWorldMatrix() * glm::vec4(0, 0, 0, 1)), pose.position, 1e-4f);
    }
}

TEST_F(CameraTest, AspectFollowsTheScreenOrTargetUnlessSet) {
    Camera& camera = makeCamera(POSES[0]);
    EXPECT_FLOAT_EQ(camera.aspect(), 1280.0f / 720.0f);
    // Resizing after the camera exists shows that the aspect follows the current screen and isn't
    // fixed at creation.
    Screen::setSize(600, 900);
    EXPECT_FLOAT_EQ(camera.aspect(), 600.0f / 900.0f);
    EXPECT_EQ(camera.pixelWidth(), 600);

    camera.setTargetTexture(RenderTexture::create(256, 128));
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    EXPECT_EQ(camera.pixelHeight(), 128);

    camera.setRect({0.5f, 0.0f, 0.5f, 1.0f});  // the right half of the target
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    // Screen x counts from the left of the whole target, not of the rect: the right half starts at
    // 128 and is 128 wide, so its centre is 128 + 64 = 192.
    EXPECT_NEAR(camera.worldToScreenPoint(camera.transform().forward() * 5.0f).x, 192.0f, 1e-3f);

    camera.setAspect(3.0f);
    EXPECT_FLOAT_EQ(camera.aspect(), 3.0f);
    // Returns to the 1.0 derived from the 128 by 128 rect, which shows the override replaced the
    // aspect without disturbing target or rect.
    camera.resetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);

    // Three cameras that each miss one condition: the tag, the enabled component, the active
    // object. Together they must still give no main camera.
    GameObject& untagged = GameObject::create("untagged");
    untagged.addComponent<Camera>();
    GameObject& disabled = GameObject::create("disabled");
    disabled.setTag("MainCamera");
    disabled.addComponent<Camera>().setEnabled(false);
    GameObject& inactive = GameObject::create("inactive");
    inactive.setTag("MainCamera");
    inactive.addComponent<Camera>();
    inactive.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    GameObject& main = GameObject::create("main");
    main.setTag("MainCamera");
    Camera& mainCamera = main.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &mainCamera);

    // This object was created before "main", so reactivating it takes the role away from a camera
    // that already held it.
    inactive.setActive(true);  // the first in scene order wins
    EXPECT_EQ(Camera::main(), inactive.getComponent<Camera>());

    inactive.setActive(false);
    mainCamera.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// Cameras made by copying, and cameras destroyed, count as any other; a template's never does.
TEST_F(CameraTest, MainFollowsCopiesAndDestruction) {
    GameObject& shape = GameObject::createTemplate("Rig");
    shape.setTag("MainCamera");
    shape.addComponent<Camera>().setFieldOfView(40.0f);
    EXPECT_EQ(Camera::main(), nullptr) << "a template is in no loaded scene";

    GameObject& first = engine::instantiate(shape);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main(), first.getComponent<Camera>());
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView(), 40.0f) << "the copy keeps its settings";

    GameObject& second = engine::instantiate(shape);
    EXPECT_EQ(Camera::main(), first.getComponent<Camera>()) << "two candidates: the first in scene order";
    engine::destroyImmediate(first);
    EXPECT_EQ(Camera::main(), second.getComponent<Camera>());
    // Unlike destroyImmediate above, whose effect is checked at once, this removal is given a
    // frame to take effect before the check.
    engine::destroy(second);
    frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasAreEnabledOnesByDepth) {
    // Created in the opposite order to their depths, so a list in creation order would fail the
    // comparison.
    Camera& high = GameObject::create("high").addComponent<Camera>();
    high.setDepth(5);
    Camera& low = GameObject::create("low").addComponent<Camera>();
    low.setDepth(-1);
    Camera& off = GameObject::create("off").addComponent<Camera>();
    off.setEnabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&low, &high}));
}

TEST_F(CameraTest, BadSettingsThrowWithTheMethodName) {
    Camera& camera = makeCamera(POSES[0]);
    using testing::HasSubstr;
    // At 180 degrees the half angle is 90, whose tangent has no finite value to build a projection
    // from.
    EXPECT_THAT([&] { camera.setFieldOfView(180.0f); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Camera::setFieldOfView]")));
    EXPECT_THAT([&] { camera.setClipPlanes(0.0f, 10.0f); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Camera::setClipPlanes]")));
    // 0.1 lies in front of the near plane at 0.3. The expected message names setClipPlanes
    // although the call is to setFarClipPlane.
    EXPECT_THAT([&] { camera.setFarClipPlane(0.1f); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Camera::setClipPlanes]")));
    EXPECT_THAT([&] { camera.setOrthographicSize(-1.0f); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Camera::setOrthographicSize]")));
    EXPECT_THAT([&] { camera.setAspect(0.0f); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Camera::setAspect]")));
    // The rejected calls must leave the camera as it was: 60 comes from POSES[0], and 0.3 is the
    // near plane it had without being set here.
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera.nearClipPlane(), 0.3f);
}

TEST_F(CameraTest, InstantiatedCameraKeepsItsSettings) {
    GameObject& original = GameObject::createTemplate("rig");
    Camera& camera = original.addComponent<Camera>();
    camera.setOrthographic(true);
    camera.setOrthographicSize(12.0f);
    camera.setBackgroundColor(Color::red());
    camera.setCullingMask(1u << 9);
    const Camera* copy = instantiate(original).getComponent<Camera>();
    // Stops the test here on null, since the checks below dereference the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->orthographic());
    EXPECT_FLOAT_EQ(copy->orthographicSize(), 12.0f);
    EXPECT_EQ(copy->backgroundColor(), Color::red());
    EXPECT_EQ(copy->cullingMask(), 1u << 9);
}

}  // namespace
