// Ray queries and layers: what a hit reports, the length and layer mask, triggers, the 32 layers and
// their collision matrix, and rays from the camera through a screen point.
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <stdexcept>

using namespace physics_test;

namespace {

// Checks ray queries against shapes placed at distances worked out by hand, then the layer rules
// that decide what a ray or a falling body meets. Most tests place objects with the fixture's
// helpers, cast a ray and read the collider, transform, point and distance of the hit; the
// layer-pair tests step the world and look at heights instead. The camera tests derive from this
// fixture, fix the screen at 800 x 600 and compare picked points with their own projection
// arithmetic. Layer pairs, the trigger setting and the screen size are changed through static
// calls, so no object in a test owns them.
class RaycastTest : public PhysicsTest {
protected:
    // The camera tests change the screen size through static calls, so it is reset after each test
    // and cannot leak into the next.
    ~RaycastTest() override { Screen::reset(); }
};

// ---------------------------------------------------------------- hits

TEST_F(RaycastTest, AHitReportsPointNormalDistanceColliderAndTransform) {
    GameObject& wall = object("Wall", {0, 0, 10});
    BoxCollider& c = box(wall, {4, 4, 2});
    auto hit = Physics::raycast(Ray({1, 0.5f, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    // The box is 2 deep around z = 10, so its near face is at z = 9. The ray is off centre in x
    // and y to show that the point is where the ray lands, not the middle of the face.
    EXPECT_VEC_NEAR(hit->point, glm::vec3(1, 0.5f, 9), 1e-4f);
    EXPECT_VEC_NEAR(hit->normal, glm::vec3(0, 0, -1), 1e-4f);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    EXPECT_EQ(hit->collider.get(), &c);
    EXPECT_EQ(hit->transform.get(), &wall.transform());
    // With no body on the wall or above it, the hit has no rigidbody and its transform is that of
    // the collider's own object.
    EXPECT_FALSE(hit->rigidbody);
}

TEST_F(RaycastTest, TheNormalOfACurvedSurfacePointsAwayFromItsCentre) {
    GameObject& ball = object("Ball", {0, 0, 5});
    sphere(ball, 2.0f);
    auto hit = Physics::raycast(Ray({1, 1, -5}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    // The expected normal is built from the reported point, so the next check has to show
    // separately that this point lies on the sphere of radius 2.
    glm::vec3 expected = glm::normalize(hit->point - glm::vec3(0, 0, 5));
    EXPECT_VEC_NEAR(hit->normal, expected, 1e-3f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0, 5)), 2.0f, 1e-3f);
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(2.0f), 1e-3f);  // z = 5 - sqrt(4 - 2)
}

TEST_F(RaycastTest, TheNearestOfSeveralIsHitAndTheDirectionNeedNotBeUnitLength) {
    // The boxes stand at z = 20, 16, 12, 8 and 4, so the nearest is created last and creation
    // order cannot give the right answer by luck.
    for (int i = 0; i < 5; ++i) box(object("Box " + std::to_string(i), {0, 0, 20.0f - 4.0f * i}));
    Ray ray;
    ray.origin = {0, 0, 0};
    ray.direction = {0, 0, 3};  // not normalised by hand
    auto hit = Physics::raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Box 4");
    // The distance is in world units: 3.5 to the near face of the box at 4, not 3.5 / 3 as a
    // multiple of the direction's length.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
}

TEST_F(RaycastTest, NothingInTheWayMeansNoHit) {
    box(object("Box", {5, 0, 0}));
    // The box covers x from 4.5 to 5.5. The first ray runs past it, and the second points away
    // from it, so something behind the origin must not count.
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {-1, 0, 0})));
    EXPECT_TRUE(Physics::raycastAll(Ray({0, 0, 0}, {0, 1, 0})).empty());
}

TEST_F(RaycastTest, TheMaximumLengthCutsTheRayOff) {
    box(object("Box", {0, 0, 10}), {1, 1, 2});  // near face at 9
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 8.99f));
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 9.01f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    // A zero or negative length finds nothing; it is not read as "no limit".
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 0.0f));
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), -1.0f));
}

TEST_F(RaycastTest, AnEndlessRayReachesFarAndAGameLengthRayStopsAt5000) {
    box(object("Far", {0, 0, 4000}), glm::vec3(10.0f));
    box(object("Beyond", {0, 0, 6000}), glm::vec3(10.0f));
    auto far = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(far);
    // The box is 10 deep, so its near face is 5 before its centre: 3995 here and 5995 for the one
    // beyond. The looser tolerance allows for float precision at this range.
    EXPECT_NEAR(far->distance, 3995.0f, 0.01f);
    // The nearer box has to go before the same ray can reach the one behind it.
    destroyImmediate(GameObject::find("Far") ? *GameObject::find("Far") : far->collider->gameObject());
    auto beyond = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(beyond);
    EXPECT_NEAR(beyond->distance, 5995.0f, 0.01f);
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 5000.0f));
}

TEST_F(RaycastTest, RaycastAllGivesEveryColliderOnceNearestFirst) {
    // A mesh answers per triangle; it must still come once.
    GameObject& ground = object("Ground", {0, 0, 0});
    CollisionMesh mesh;
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The ray at x = z = 0 comes down on the diagonal the triangles share, and each triangle is
    // present in both windings, so several of them can answer for one collider.
    mesh.indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};  // both sides
    ground.addComponent<MeshCollider>().setMesh(mesh);
    box(object("Low", {0, 2, 0}));
    box(object("High", {0, 6, 0}));
    auto hits = Physics::raycastAll(Ray({0, 10, 0}, {0, -1, 0}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "High");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Low");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Ground");
    // The top faces are at 6.5, 2.5 and 0, seen from y = 10. A limit of 5 therefore keeps just the
    // first.
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 7.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 10.0f, 1e-4f);
    EXPECT_EQ(Physics::raycastAll(Ray({0, 10, 0}, {0, -1, 0}), 5.0f).size(), 1u);
}

TEST_F(RaycastTest, ABodysChildColliderIsReportedWithTheBodysTransform) {
    GameObject& group = object("Group", {0, 0, 10});
    // The position is set in world space after parenting, so the child stands at (0, -1, 10)
    // itself and the ray at y = -1 goes through its centre.
    GameObject& base = object("Base", {0, -1, 10}, &group.transform());
    SphereCollider& c = sphere(base, 1.0f);
    Rigidbody& rb = body(group);
    rb.setUseGravity(false);
    auto hit = Physics::raycast(Ray({0, -1, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &c);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
    // The transform is the one that carries the body, not the child's; code that picks up a thrown
    // group by any of its parts relies on this.
    EXPECT_EQ(hit->transform.get(), &group.transform());
    EXPECT_EQ(c.attachedRigidbody(), &rb);
}

TEST_F(RaycastTest, RaysSeeTransformsAsTheyStandWithoutAStep) {
    GameObject& wall = object("Wall", {0, 0, 10});
    box(wall);
    GameObject& crate = object("Crate", {0, 0, 30});
    box(crate);
    body(crate).setUseGravity(false);
    steps(1);
    // The two objects swap order with no step before the ray. A query working on old poses would
    // report the wall at 9.5; the current ones put the crate's near face at 19.5. One is a static
    // collider and the other a dynamic body, so both kinds are covered.
    wall.transform().setPosition({0, 0, 50});
    crate.transform().setPosition({0, 0, 20});
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Crate");
    EXPECT_NEAR(hit->distance, 19.5f, 1e-4f);
}

TEST_F(RaycastTest, ARayStaysValidAfterTheHitObjectIsDestroyed) {
    GameObject& wall = object("Wall", {0, 0, 10});
    box(wall);
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    destroyImmediate(wall);
    // The hit is a value that outlives the object, but its references turn empty, so a stored hit
    // has to be tested before use.
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(hit->transform);
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

// ---------------------------------------------------------------- masks and triggers

TEST_F(RaycastTest, TheLayerMaskPicksOutEachOfThe32Layers) {
    for (int layer = 0; layer < 32; ++layer) {
        // Objects are one unit apart and 0.5 deep, so they do not overlap, and layer n has its
        // near face at 9.75 + n.
        GameObject& go = object("Layer " + std::to_string(layer), {0, 0, 10.0f + layer});
        go.setLayer(layer);
        box(go, {1, 1, 0.5f});
    }
    for (int layer = 0; layer < 32; ++layer) {
        // The shift is done on an unsigned value because layer 31 lands on the sign bit; the cast
        // then gives a negative mask, which must work like the others.
        auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, static_cast<int>(1u << layer));
        ASSERT_TRUE(hit) << layer;
        EXPECT_EQ(hit->collider->gameObject().layer(), layer);
        EXPECT_NEAR(hit->distance, 9.75f + layer, 1e-4f);
    }
    // Layers 9 and 12 together: the nearer of the two.
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, (1 << 9) | (1 << 12));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().layer(), 9);
    EXPECT_EQ(Physics::raycastAll(Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, Physics::AllLayers).size(), 32u);
    // An empty mask matches no layer, although 32 boxes are in the way.
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, 0));
}

TEST_F(RaycastTest, TheDefaultMaskSkipsTheIgnoreRaycastLayer) {
    GameObject& hidden = object("Hidden", {0, 0, 5});
    hidden.setLayer(Physics::IgnoreRaycastLayer);
    box(hidden);
    box(object("Behind", {0, 0, 10}));
    auto hit = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Behind");
    // The same ray with the full mask finds the hidden box, so it was the default mask that left
    // it out.
    auto all = Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, Physics::AllLayers);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->collider->gameObject().name(), "Hidden");
}

TEST_F(RaycastTest, AChangedLayerAppliesToTheNextRay) {
    GameObject& go = object("Box", {0, 0, 5});
    box(go);
    EXPECT_TRUE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, 1 << 0));
    go.setLayer(9);
    // No step runs after the layer change, so the query has to see the new layer at once.
    EXPECT_FALSE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, 1 << 0));
    EXPECT_TRUE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, 1 << 9));
}

TEST_F(RaycastTest, TriggersAreHitAsAskedOrAsTheWorldSays) {
    GameObject& zone = object("Zone", {0, 0, 5});
    box(zone).setIsTrigger(true);
    box(object("Wall", {0, 0, 10}));
    auto nameOf = [](const std::optional<RaycastHit>& hit) { return hit ? hit->collider->gameObject().name() : std::string("none"); };
    Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(nameOf(Physics::raycast(ray)), "Zone");
    // An explicit choice wins over the world's setting in both directions: Ignore while triggers
    // are on, and Collide further down once they are off.
    EXPECT_EQ(nameOf(Physics::raycast(ray, 100.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)), "Wall");
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(nameOf(Physics::raycast(ray)), "Wall");
    EXPECT_EQ(nameOf(Physics::raycast(ray, 100.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide)), "Zone");
    // With triggers switched off, raycastAll follows the world's setting as well and returns just
    // the wall.
    EXPECT_EQ(Physics::raycastAll(ray).size(), 1u);
}

// ---------------------------------------------------------------- the collision matrix

TEST_F(RaycastTest, EveryLayerPairCollidesUntilToldOtherwise) {
    // ASSERT rather than EXPECT, so a broken default stops at the first pair and does not print up
    // to 1024 failures.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) ASSERT_FALSE(Physics::getIgnoreLayerCollision(a, b)) << a << " " << b;
    Physics::ignoreLayerCollision(3, 30);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(3, 30));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(30, 3));  // the matrix is symmetric
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 3));
    // The pair is restored with its layers swapped, so clearing has to be symmetric just as
    // setting is.
    Physics::ignoreLayerCollision(30, 3, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 30));
}

TEST_F(RaycastTest, LayersOutside0To31AreRefused) {
    for (int bad : {-1, 32, 100}) {
        try {
            Physics::ignoreLayerCollision(bad, 0);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining bad layers.
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "[Physics::ignoreLayerCollision] Layer " + std::to_string(bad) + " is outside 0..31.");
        }
        EXPECT_THROW(Physics::getIgnoreLayerCollision(0, bad), std::out_of_range);
    }
}

// For each of the 32 layers a ball falls on two floors side by side: one on a layer its own layer
// ignores, which it falls through, and one on another layer, which holds it.
TEST_F(RaycastTest, IgnoredLayerPairsPassThroughEachOtherForEveryLayer) {
    for (int layer = 0; layer < 32; ++layer) {
        // 7 and 32 share no factor, so each layer gets a different partner: 0 gives 3, 1 gives 10,
        // 5 gives 6. The partner is never the layer itself, because the difference 6 * layer + 3
        // is odd.
        int ignored = (layer * 7 + 3) % 32;
        int other = (ignored + 1) % 32;
        Physics::ignoreLayerCollision(layer, ignored);
        float x = 10.0f * layer;
        GameObject& through = object("Through", {x, -0.5f, 0});
        through.setLayer(ignored);
        box(through, {4, 1, 4});
        GameObject& holds = object("Holds", {x, -0.5f, 10});
        // Keeps the holding floor off the balls' own layer. For layer 10 the ignored layer is 9
        // and the next is 10 again, so the floor goes on 11.
        holds.setLayer(other == layer ? (other + 1) % 32 : other);
        box(holds, {4, 1, 4});
        Rigidbody& a = ball("A", {x, 0.5f, 0});
        Rigidbody& b = ball("B", {x, 0.5f, 10});
        a.gameObject().setLayer(layer);
        b.gameObject().setLayer(layer);
        // 30 steps are 0.6 s, in which a free ball drops about 1.82, from 0.5 to -1.32, and so
        // passes the -1 limit below.
        steps(30);
        EXPECT_LT(a.transform().position().y, -1.0f) << "layer " << layer << " over " << ignored;
        EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f) << "layer " << layer << " over " << holds.layer();
        for (GameObject* go : {&through, &holds, &a.gameObject(), &b.gameObject()}) destroyImmediate(*go);
        // Undone in each pass so that the next layer starts with its pairs colliding again.
        Physics::ignoreLayerCollision(layer, ignored, false);
    }
}

TEST_F(RaycastTest, IgnoringALayerPairDropsWhatAlreadyRestsOnIt) {
    GameObject& floor = floorAt(0.0f);
    floor.setLayer(4);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    rb.gameObject().setLayer(5);
    // The ball must be asleep first: the test is about the matrix change waking a body that the
    // simulation no longer moves.
    ASSERT_TRUE(stepUntil([&] { return rb.isSleeping(); }, 500));
    Physics::ignoreLayerCollision(4, 5);
    steps(30);
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST_F(RaycastTest, MovingAnObjectToAnIgnoredLayerLetsItThrough) {
    Physics::ignoreLayerCollision(0, 8);
    floorAt(0.0f);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    steps(30);
    ASSERT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    // The floor stays on layer 0 and only the ball changes, so a contact that already exists has
    // to be dropped.
    rb.gameObject().setLayer(8);
    steps(30);
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST_F(RaycastTest, TheMatrixAlsoGovernsPartsOfOneBodyOnDifferentLayers) {
    Physics::ignoreLayerCollision(0, 6);
    floorAt(0.0f);
    GameObject& root = object("Body", {0, 2, 0});
    GameObject& ghostFoot = object("GhostFoot", {0, 1, 0}, &root.transform());
    ghostFoot.setLayer(6);
    box(ghostFoot);  // reaches 0.5..1.5: ignores the floor
    GameObject& foot = object("Foot", {3, 1.5f, 0}, &root.transform());
    box(foot);  // reaches 1..2: stands on the floor
    GameObject& foot2 = object("Foot2", {-3, 1.5f, 0}, &root.transform());
    box(foot2);
    Rigidbody& rb = body(root);
    // Without rotation the root's height follows directly from the feet. They start 1 above the
    // floor, so the root goes from 2 to 1; had the ghost foot collided, it would have stopped at
    // 1.5.
    rb.setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(100);
    // The solid feet land (their bottoms at 0), the ghost foot sinks into the floor with them.
    EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.03f);
}

// ---------------------------------------------------------------- camera rays

class CameraRays : public RaycastTest {
protected:
    // Looking straight down from 20 above the origin: screen right is +x, screen up is +z.
    Camera& topDown(bool orthographic = false) {
        Screen::setSize(800, 600);
        GameObject& go = object("Main Camera", {0, 20, 0});
        go.setTag(Camera::MAIN_CAMERA_TAG);
        go.transform().setEulerAngles({90, 0, 0});
        Camera& cam = go.addComponent<Camera>();
        // The field of view is vertical, and half of it is the 30 degrees used in groundUnder; the
        // orthographic size is likewise half the view's height. Change these together with that
        // function.
        cam.setFieldOfView(60.0f);
        cam.setOrthographic(orthographic);
        cam.setOrthographicSize(10.0f);
        return cam;
    }
    // Where a pixel of the 800 x 600 screen looks at height y, worked out by hand.
    static glm::vec3 groundUnder(glm::vec2 pixel, bool orthographic = false, float y = 0.0f) {
        // Maps the pixel to -1..1 with the origin at the bottom left. Pixel (100, 80) gives u =
        // -0.75 and v = -0.733; at y = 0 the half height is 20 * tan 30 = 11.55, so the point is
        // about x = -11.55, z = -8.47.
        float u = pixel.x / 800.0f * 2.0f - 1.0f;
        float v = pixel.y / 600.0f * 2.0f - 1.0f;
        float halfHeight = orthographic ? 10.0f : (20.0f - y) * std::tan(glm::radians(30.0f));
        return {u * halfHeight * 800.0f / 600.0f, y, v * halfHeight};
    }
    static GameObject& marker(const std::string& name, const glm::vec3& at, int layer = 0) {
        GameObject& go = object(name, at);
        go.setLayer(layer);
        // The box is 0.2 thick, so its top is 0.1 above the given point, and a ray aimed at the
        // centre meets that top slightly to the side.
        box(go, {1, 0.2f, 1});
        return go;
    }
};

TEST_F(CameraRays, APixelNearTheBottomLeftCornerLooksAtTheBottomLeftOfTheView) {
    Camera& cam = topDown();
    ASSERT_EQ(Camera::main(), &cam);
    const glm::vec2 pixels[] = {{100, 80}, {700, 80}, {100, 520}, {700, 520}, {400, 300}};
    const char* names[] = {"BottomLeft", "BottomRight", "TopLeft", "TopRight", "Centre"};
    for (int i = 0; i < 5; ++i) marker(names[i], groundUnder(pixels[i]));
    for (int i = 0; i < 5; ++i) {
        auto hit = Physics::raycast(Camera::main()->screenPointToRay(pixels[i]), 5000.0f, Physics::AllLayers);
        ASSERT_TRUE(hit) << names[i];
        EXPECT_EQ(hit->collider->gameObject().name(), names[i]);
        EXPECT_VEC_NEAR(hit->point, groundUnder(pixels[i], false, 0.1f), 1e-3f);  // on the marker's top
    }
}

TEST_F(CameraRays, AnOrthographicCameraCastsParallelRays) {
    topDown(true);
    marker("TopLeft", groundUnder({50, 550}, true));
    auto hit = Physics::raycast(Camera::main()->screenPointToRay({50, 550}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "TopLeft");
    // An upward normal shows that the ray met the marker's top face.
    EXPECT_VEC_NEAR(hit->normal, glm::vec3(0, 1, 0), 1e-4f);
}

// The throw input: the group under the finger is found on layer 9 within 5000 units; the point under the
// finger on every layer with no limit.
TEST_F(CameraRays, TheThrowInputsTwoRaysFindTheGroupAndTheGround) {
    topDown();
    GameObject& ground = object("Ground", {0, -0.5f, 0});
    box(ground, {100, 1, 100});
    glm::vec2 finger{250, 200};
    glm::vec3 under = groundUnder(finger);
    GameObject& group = object("Group", under + glm::vec3(0, 0.2f, 0));
    GameObject& disc = object("Disc", group.transform().position(), &group.transform());
    // Only the child is on layer 9; the group itself stays on its own layer. The pick must still
    // return the group's transform, because the body is there.
    disc.setLayer(9);
    disc.addComponent<CylinderCollider>().setHeight(0.4f);
    body(group);
    GameObject& leaf = marker("Leaf", groundUnder(finger, false, 3.0f));  // over it on the same ray, on the default layer

    Ray ray = Camera::main()->screenPointToRay(finger);
    // 512 is 1 << 9. The leaf is nearer on the same ray, but the mask leaves it out.
    auto pick = Physics::raycast(ray, 5000.0f, 512);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->transform.get(), &group.transform());
    auto point = Physics::raycast(ray, Physics::Infinity, Physics::AllLayers);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->collider->gameObject().name(), "Leaf");
    destroyImmediate(leaf);
    // Past the group, the ground: the same pixel a little to the side.
    auto ground2 = Physics::raycast(Camera::main()->screenPointToRay(finger + glm::vec2(60, 0)), Physics::Infinity, Physics::AllLayers);
    // 60 pixels are about 2.3 units at ground level, enough to clear both the leaf and the disc,
    // so what remains is the ground's top face at y = 0.
    ASSERT_TRUE(ground2);
    EXPECT_EQ(ground2->collider->gameObject().name(), "Ground");
    EXPECT_NEAR(ground2->point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast(Camera::main()->screenPointToRay(finger + glm::vec2(60, 0)), 5000.0f, 512));
}

TEST_F(CameraRays, AGroupBeyond5000UnitsIsNotPicked) {
    Screen::setSize(800, 600);
    GameObject& go = object("Main Camera", {0, 0, 0});
    go.setTag(Camera::MAIN_CAMERA_TAG);
    // The far plane lies beyond the group, so the ray's length alone decides the result. The
    // sphere's near side is at 5090, past the 5000 limit.
    go.addComponent<Camera>().setFarClipPlane(10000.0f);
    GameObject& group = object("Group", {0, 0, 5100});
    group.setLayer(9);
    sphere(group, 10.0f);
    Ray ray = Camera::main()->screenPointToRay({400, 300});
    EXPECT_FALSE(Physics::raycast(ray, 5000.0f, 512));
    EXPECT_TRUE(Physics::raycast(ray, Physics::Infinity, 512));
}

}  // namespace
