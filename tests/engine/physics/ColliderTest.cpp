// Colliders: the five shapes and their sizes, centres and scale, static meshes, the trigger flag,
// friction and bounce with their combine modes.
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace physics_test;

namespace {

class ColliderTest : public PhysicsTest {};

// How far down from y = 10 (or in from x = -10) a ray meets the shape: its top (or left side).
float topAt(float x = 0.0f, float z = 0.0f) {
    // The ray starts at y = 10, so a hit after 9.5 units means a surface at 0.5. Shapes must stay
    // below that start for the result to be their top. A miss gives -1000, far under the tested
    // geometry, which tests recognise by comparing with -100.
    auto hit = Physics::raycast(Ray({x, 10, z}, {0, -1, 0}), 100.0f);
    return hit ? 10.0f - hit->distance : -1000.0f;
}
// Mirrors topAt from the side. A miss gives +1000, so a missing shape can't pass for one that
// reaches far left.
float leftAt(float y = 0.0f, float z = 0.0f) {
    auto hit = Physics::raycast(Ray({-10, y, z}, {1, 0, 0}), 100.0f);
    return hit ? -10.0f + hit->distance : 1000.0f;
}

struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> make;
    glm::vec3 scale;
    float top;   // highest point above the object's origin
    float left;  // leftmost point (negative x)
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The extents are half the size times the scale. BoxScaled: 4 x 0.5 / 2 = 1 to the left and 2 x 3
// / 2 = 3 up. A negative scale counts by its magnitude, so -2 gives a half size of 1.
// CapsuleScaled doubles the half height 1 to 2 and takes max(2, 1) for the radius, 0.5 x 2 = 1.
// The unevenly scaled cylinder also takes the larger side scale: 0.5 x 3 = 1.5.
const ShapeCase SHAPES[] = {
    {"BoxUnit", [](GameObject& go) { go.addComponent<BoxCollider>(); }, {1, 1, 1}, 0.5f, -0.5f},
    {"BoxSized", [](GameObject& go) { go.addComponent<BoxCollider>().setSize({4, 2, 1}); }, {1, 1, 1}, 1.0f, -2.0f},
    {"BoxScaled", [](GameObject& go) { go.addComponent<BoxCollider>().setSize({4, 2, 1}); }, {0.5f, 3, 1}, 3.0f, -1.0f},
    {"BoxNegativeScale", [](GameObject& go) { go.addComponent<BoxCollider>(); }, {-2, -2, 1}, 1.0f, -1.0f},
    {"SphereUnit", [](GameObject& go) { go.addComponent<SphereCollider>(); }, {1, 1, 1}, 0.5f, -0.5f},
    {"SphereRadius", [](GameObject& go) { go.addComponent<SphereCollider>().setRadius(2.0f); }, {1, 1, 1}, 2.0f, -2.0f},
    // The largest scale axis scales the radius: the sphere stays round.
    {"SphereScaledUnevenly", [](GameObject& go) { go.addComponent<SphereCollider>(); }, {1, 3, 2}, 1.5f, -1.5f},
    {"CapsuleUpright", [](GameObject& go) { go.addComponent<CapsuleCollider>(); }, {1, 1, 1}, 1.0f, -0.5f},
    {"CapsuleAlongX",
     [](GameObject& go) {
         auto& c = go.addComponent<CapsuleCollider>();
         c.setDirection(CapsuleCollider::Direction::X);
         c.setHeight(3.0f);
     },
     {1, 1, 1}, 0.5f, -1.5f},
    {"CapsuleAlongZ",
     [](GameObject& go) {
         // Along z neither probe sees the length, so both extents equal the radius 0.25; a wrong
         // axis would show as a larger value.
         auto& c = go.addComponent<CapsuleCollider>();
         c.setDirection(CapsuleCollider::Direction::Z);
         c.setRadius(0.25f);
     },
     {1, 1, 1}, 0.25f, -0.25f},
    // Height counts the caps; one below twice the radius leaves a sphere.
    {"CapsuleShorterThanItsCaps",
     [](GameObject& go) {
         auto& c = go.addComponent<CapsuleCollider>();
         c.setHeight(0.4f);
     },
     {1, 1, 1}, 0.5f, -0.5f},
    // The scale along the axis scales the height, the larger other one the radius.
    {"CapsuleScaled", [](GameObject& go) { go.addComponent<CapsuleCollider>(); }, {2, 2, 1}, 2.0f, -1.0f},
    {"CylinderUnit", [](GameObject& go) { go.addComponent<CylinderCollider>(); }, {1, 1, 1}, 0.5f, -0.5f},
    {"CylinderSized",
     [](GameObject& go) {
         auto& c = go.addComponent<CylinderCollider>();
         c.setRadius(1.5f);
         c.setHeight(0.5f);
     },
     {1, 1, 1}, 0.25f, -1.5f},
    // A thrown group's disc: wide and flat by scale.
    {"CylinderScaledLikeAGroup", [](GameObject& go) { go.addComponent<CylinderCollider>(); }, {3.617f, 0.4f, 3.617f}, 0.2f, -1.8085f},
    {"CylinderScaledUnevenly", [](GameObject& go) { go.addComponent<CylinderCollider>(); }, {1, 1, 3}, 0.5f, -1.5f},
};

class Shapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, HaveTheirSizeTimesTheObjectsScale) {
    const ShapeCase& c = GetParam();
    GameObject& go = GameObject::create(c.name);
    go.transform().setLocalScale(c.scale);
    c.make(go);
    EXPECT_NEAR(topAt(), c.top, 2e-3f);
    EXPECT_NEAR(leftAt(), c.left, 2e-3f);
}

// Dropped a little above the floor, the body comes to rest with its lowest point on it.
TEST_P(Shapes, RestOnTheFloorAtTheirSize) {
    const ShapeCase& c = GetParam();
    floorAt(0.0f);
    GameObject& go = GameObject::create(c.name);
    go.transform().setLocalScale(c.scale);
    go.transform().setPosition({0, c.top + 0.1f, 0});
    c.make(go);
    Rigidbody& rb = go.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraints::FreezeRotation);  // lying capsules would roll away
    steps(150);
    // Every shape here is symmetric: its bottom is as far below the origin as its top is above.
    EXPECT_NEAR(rb.transform().position().y, c.top, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Collider, Shapes, ::testing::ValuesIn(SHAPES), [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, NegativeSizesAreRefusedWithTheSetterNamed) {
    GameObject& go = GameObject::create("Shapes");
    // Checks the exception type and that its text begins with the setter's name in brackets: rfind
    // with position 0 can match at the very start only. ADD_FAILURE doesn't end the test, so the
    // remaining setters are still tried.
    auto expectRefused = [](const std::function<void()>& call, const std::string& where) {
        try {
            call();
            ADD_FAILURE() << where << " took a negative size";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("[" + where + "]", 0), 0u) << e.what();
        }
    };
    auto& b = go.addComponent<BoxCollider>();
    auto& s = go.addComponent<SphereCollider>();
    auto& cap = go.addComponent<CapsuleCollider>();
    auto& cyl = go.addComponent<CylinderCollider>();
    expectRefused([&] { b.setSize({1, -1, 1}); }, "BoxCollider::setSize");
    expectRefused([&] { s.setRadius(-0.5f); }, "SphereCollider::setRadius");
    expectRefused([&] { cap.setRadius(-1.0f); }, "CapsuleCollider::setRadius");
    expectRefused([&] { cap.setHeight(-1.0f); }, "CapsuleCollider::setHeight");
    // NaN compares false with everything, so a plain test for value < 0 would let it in; the
    // setter has to refuse it too.
    expectRefused([&] { cyl.setRadius(std::nanf("")); }, "CylinderCollider::setRadius");
    expectRefused([&] { cyl.setHeight(-2.0f); }, "CylinderCollider::setHeight");
    EXPECT_EQ(b.size(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(s.radius(), 0.5f);
}

TEST_F(ColliderTest, SizesChangedAtRunTimeApplyToTheNextQuery) {
    GameObject& go = GameObject::create("Box");
    auto& b = go.addComponent<BoxCollider>();
    EXPECT_NEAR(topAt(), 0.5f, 2e-3f);
    // No step runs between the change and the ray, so the query itself has to see the new shape.
    // Height 6 puts the top at 3, and raising the centre by 1 makes it 4.
    b.setSize({1, 6, 1});
    EXPECT_NEAR(topAt(), 3.0f, 2e-3f);
    b.setCenter({0, 1, 0});
    EXPECT_NEAR(topAt(), 4.0f, 2e-3f);
}

// ---------------------------------------------------------------- centre and scale

TEST_F(ColliderTest, TheCentreIsInTheObjectsSpaceAndTurnsAndScalesWithIt) {
    GameObject& go = object("Box", {5, 0, 0});
    box(go, glm::vec3(1.0f), {0, 2, 0});
    EXPECT_NEAR(topAt(5, 0), 2.5f, 2e-3f);
    go.transform().setLocalScale({1, 2, 1});  // centre at 4, half height 1
    EXPECT_NEAR(topAt(5, 0), 5.0f, 2e-3f);
    go.transform().setEulerAngles({0, 0, 90});  // local up now points along -x
    go.transform().setLocalScale({1, 1, 1});
    EXPECT_NEAR(topAt(3, 0), 0.5f, 2e-3f);  // centre moved to (3, 0, 0)
    EXPECT_LT(topAt(5, 0), -100.0f);        // nothing left above the origin
}

TEST_F(ColliderTest, ScalingAnObjectScalesItsColliderAtOnce) {
    GameObject& go = GameObject::create("Ball");
    sphere(go, 0.5f);
    EXPECT_NEAR(topAt(), 0.5f, 2e-3f);
    go.transform().setLocalScale(glm::vec3(4.0f));
    EXPECT_NEAR(topAt(), 2.0f, 2e-3f);
    // Going back to scale 1 must restore the first size: the scale applies to the radius that was
    // set, not on top of the previous scale.
    go.transform().setLocalScale(glm::vec3(1.0f));
    EXPECT_NEAR(topAt(), 0.5f, 2e-3f);
}

TEST_F(ColliderTest, AParentsScaleScalesTheCollidersBelowIt) {
    GameObject& parent = GameObject::create("Parent");
    GameObject& child = object("Child", {0, 1, 0}, &parent.transform());
    box(child);
    EXPECT_NEAR(topAt(), 1.5f, 2e-3f);
    parent.transform().setLocalScale({1, 3, 1});  // child at 3, half height 1.5
    EXPECT_NEAR(topAt(), 4.5f, 2e-3f);
}

TEST_F(ColliderTest, ScalingADynamicBodyGrowsItOnTheFloor) {
    floorAt(0.0f);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    steps(20);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    // Growing from radius 0.5 to 1.5 around the same centre sinks the ball 1 unit into the floor,
    // so the steps that follow also test that the solver pushes it up and out.
    rb.transform().setLocalScale(glm::vec3(3.0f));
    steps(60);
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.02f);
}

TEST_F(ColliderTest, AChildColliderOfABodyMovesWithTheBody) {
    GameObject& root = object("Dumbbell", {0, 3, 0});
    // object() places children in world space even under a parent: both balls sit at y = 3, level
    // with the root, which is why their tops are expected at 3.5.
    GameObject& left = object("Left", {-2, 3, 0}, &root.transform());
    GameObject& right = object("Right", {2, 3, 0}, &root.transform());
    sphere(left);
    sphere(right);
    Rigidbody& rb = body(root);
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 10});
    steps(10);  // 2 units along z
    EXPECT_NEAR(topAt(2, 2), 3.5f, 5e-3f);
    EXPECT_NEAR(topAt(-2, 2), 3.5f, 5e-3f);
    EXPECT_LT(topAt(0, 2), -100.0f);  // nothing between them
    auto hit = Physics::raycast(Ray({2, 10, 2}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), right.getComponent<SphereCollider>());
}

TEST_F(ColliderTest, AChildColliderMovedWithinItsBodyReshapesTheBody) {
    floorAt(0.0f);
    GameObject& root = object("Body", {0, 3.0f, 0});
    GameObject& foot = object("Foot", {0, 3.0f, 0}, &root.transform());
    box(foot);
    Rigidbody& rb = body(root);
    rb.setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(5);
    // After 5 steps the body has fallen only about 0.06, to 2.94, so the foot's underside arrives
    // at 0.44, clear of the floor. At rest the body stands at 0.5 + 2 = 2.5.
    foot.transform().setLocalPosition({0, -2, 0});  // in the air: the body will stand on a foot 2 below it
    steps(80);
    EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
    EXPECT_NEAR(foot.transform().position().y, 0.5f, 0.03f);
}

// ---------------------------------------------------------------- static mesh

CollisionMesh square(float half) {
    CollisionMesh m;
    m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // Both triangles are wound so that their normals point up (+y), towards the rays and balls
    // that come from above. The sheet has no thickness.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST_F(ColliderTest, AMeshColliderIsHitByRaysAndHoldsBodies) {
    GameObject& ground = object("Ground", {0, 1, 0});
    auto& mc = ground.addComponent<MeshCollider>();
    mc.setMesh(square(10));
    // The ray at (3, -4) meets the face of one triangle. The ball below comes down at (2, 2), on
    // the diagonal x = z that the two triangles share, so the seam has to carry it as well.
    EXPECT_NEAR(topAt(3, -4), 1.0f, 1e-4f);
    Rigidbody& rb = ball("Ball", {2, 3, 2});
    steps(100);
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.02f);
}

TEST_F(ColliderTest, AMeshColliderScalesAndTurnsWithItsObject) {
    GameObject& ground = object("Ground", {0, 0, 0});
    ground.addComponent<MeshCollider>().setMesh(square(1));
    EXPECT_LT(topAt(3, 0), -100.0f);
    ground.transform().setLocalScale({4, 1, 4});
    EXPECT_NEAR(topAt(3, 0), 0.0f, 1e-4f);
    // The scale of 4 still holds, so the tilted sheet reaches x = 4 x cos 45 = 2.83 each way and
    // both probes are on it. At 45 degrees the height equals x.
    ground.transform().setEulerAngles({0, 0, 45});  // a slope: rises towards +x
    EXPECT_NEAR(topAt(1, 0), 1.0f, 1e-3f);
    EXPECT_NEAR(topAt(-1, 0), -1.0f, 1e-3f);
}

TEST_F(ColliderTest, AMeshColliderTakesARenderMeshAndRefreshesWhenSetAgain) {
    std::shared_ptr<Mesh> mesh = MeshShapes::plane(10, 10, 2);
    GameObject& ground = GameObject::create("Terrain");
    auto& mc = ground.addComponent<MeshCollider>();
    mc.setSharedMesh(mesh);
    EXPECT_EQ(mc.sharedMesh(), mesh);
    ASSERT_TRUE(mc.mesh());
    EXPECT_EQ(mc.mesh()->indices.size(), mesh->triangles().size());
    EXPECT_NEAR(topAt(1, 1), 0.0f, 1e-4f);
    // Lifting the mesh's vertices changes nothing until the collider is given the mesh again (a heightmap terrain does just that).
    std::vector<glm::vec3> lifted = mesh->vertices();
    for (auto& v : lifted) v.y += 5.0f;
    mesh->setVertices(lifted);
    EXPECT_NEAR(topAt(1, 1), 0.0f, 1e-4f);
    // Null clears the shape, so the plane is no longer hit; giving the same mesh again reads its
    // vertices anew and finds them at 5.
    mc.setSharedMesh(nullptr);
    EXPECT_LT(topAt(1, 1), -100.0f);
    mc.setSharedMesh(mesh);
    EXPECT_NEAR(topAt(1, 1), 5.0f, 1e-4f);
}

// Covers both ways to have no triangles: no mesh set yet, and a mesh set with empty lists. The
// ball falls about 3.2 units in 40 steps, from 1 to well under -1.
TEST_F(ColliderTest, AMeshWithoutTrianglesCollidesWithNothing) {
    GameObject& ground = GameObject::create("Ground");
    auto& mc = ground.addComponent<MeshCollider>();
    EXPECT_LT(topAt(), -100.0f);
    mc.setMesh(CollisionMesh{});
    EXPECT_LT(topAt(), -100.0f);
    Rigidbody& rb = ball("Ball", {0, 1, 0});
    steps(40);
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST_F(ColliderTest, BrokenTrianglesAreRefused) {
    GameObject& ground = GameObject::create("Ground");
    auto& mc = ground.addComponent<MeshCollider>();
    CollisionMesh partial = square(1);
    partial.indices.pop_back();
    EXPECT_THROW(mc.setMesh(partial), std::invalid_argument);
    CollisionMesh outOfRange = square(1);
    // The four vertices allow indices 0 to 3. Nothing was set before, so after both refusals the
    // collider must still be without a mesh.
    outOfRange.indices[4] = 9;
    try {
        mc.setMesh(outOfRange);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "[MeshCollider::setMesh] Index 9 names no vertex; the mesh has 4.");
    }
    EXPECT_FALSE(mc.mesh());
}

TEST_F(ColliderTest, AMeshUnderABodyRidesWithItWithoutAddingMass) {
    GameObject& root = object("Raft", {0, 5, 0});
    sphere(root);
    GameObject& deck = object("Deck", {0, 5, 0}, &root.transform());
    deck.addComponent<MeshCollider>().setMesh(square(3));
    Rigidbody& rb = body(root, 2.0f);
    rb.setUseGravity(false);
    // An impulse changes the velocity at once, without a step: 4 / 2 = 2. After 50 steps (1 s) the
    // raft is 2 units further on, so the probe at 4.5 lies beyond the 3 units the deck reached at
    // first.
    rb.addForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);  // the mass is the body's alone
    steps(50);
    EXPECT_NEAR(topAt(4.5f, 0), 5.0f, 1e-3f);  // the deck came along: it now spans x from -1 to 5
}

// ---------------------------------------------------------------- trigger flag

TEST_F(ColliderTest, ATriggerLetsBodiesThroughUnslowed) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {10, 1, 10}).setIsTrigger(true);
    Rigidbody& rb = ball("Ball", {0, 2, 0});
    steps(50);
    // Each step adds to the speed first and then moves with it, so after n steps the fall is g x
    // STEP^2 x (1 + ... + n), where the sum is n(n + 1) / 2. For 50 steps that is about 9.8 x
    // 0.0004 x 1275 = 5 units: the ball ends near -3, through the zone and out.
    EXPECT_NEAR(rb.transform().position().y, 2.0f - GRAVITY * STEP * STEP * 50 * 51 / 2, 1e-3f);
}

TEST_F(ColliderTest, TheTriggerFlagCanBeTurnedOnAndOff) {
    GameObject& slab = object("Slab", {0, -0.5f, 0});
    BoxCollider& c = box(slab, {10, 1, 10});
    c.setIsTrigger(true);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    steps(5);
    EXPECT_LT(rb.transform().position().y, 0.49f);
    // Lifts the ball clear and stops it before the slab turns solid; otherwise the slab would
    // become solid around a ball that has already sunk into it.
    rb.setPosition({0, 2, 0});
    rb.setVelocity({0, 0, 0});
    c.setIsTrigger(false);
    steps(100);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
}

TEST_F(ColliderTest, ATriggerOnABodyPushesNothing) {
    floorAt(0.0f);
    GameObject& ghost = object("Ghost", {0, 0.5f, 0});
    sphere(ghost).setIsTrigger(true);
    GameObject& feet = object("Feet", {0, 0.5f, 0}, &ghost.transform());
    auto& soles = feet.addComponent<BoxCollider>();
    soles.setSize({0.2f, 1, 0.2f});
    soles.setSharedMaterial(std::make_shared<PhysicMaterial>(0.0f, 0.0f, PhysicMaterialCombine::Minimum));  // slides freely
    Rigidbody& rb = body(ghost);
    // A small crate beside the narrow feet's path, inside the sphere's.
    Rigidbody& crate = ball("Crate", {3, 0.25f, 0.4f}, 0.25f);
    // On feet 0.2 wide and 1 tall the body would tip over if it could turn. The crate spans z from
    // 0.15 to 0.65: the feet reach 0.1 and pass it, the trigger sphere reaches 0.5 and overlaps
    // it.
    rb.setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(20);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);  // stands on its solid feet
    rb.setVelocity({5, 0, 0});
    steps(50);
    EXPECT_GT(rb.transform().position().x, 3.5f);  // went through the crate's place
    EXPECT_VEC_NEAR(crate.transform().position(), glm::vec3(3, 0.25f, 0.4f), 0.01f);
}

// ---------------------------------------------------------------- friction

TEST_F(ColliderTest, MaterialsCombineAsTheirModesSay) {
    using C = PhysicMaterialCombine;
    // When the two sides carry different modes, the higher-ranked one is used for the pair,
    // whichever side it comes from. These rows place Minimum above Average, and both Multiply and
    // Maximum above Minimum; multiplying gives 0.2 x 0.6 = 0.12.
    EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.2f, C::Average, 0.6f, C::Average), 0.4f);
    EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.2f, C::Minimum, 0.6f, C::Average), 0.2f);
    EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.2f, C::Average, 0.6f, C::Multiply), 0.12f);
    EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.2f, C::Maximum, 0.6f, C::Minimum), 0.6f);  // the higher mode wins
    EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.2f, C::Multiply, 0.6f, C::Minimum), 0.12f);
    PhysicMaterial plain;
    EXPECT_FLOAT_EQ(plain.friction, 0.6f);
    EXPECT_FLOAT_EQ(plain.bounciness, 0.0f);
}

struct SlideCase {
    const char* name;
    float crateFriction;
    float floorFriction;
    PhysicMaterialCombine crateCombine;
    float combined;  // the friction the pair uses
};

class Friction : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

// A crate pushed to 5 units/s slides v^2 / (2 mu g) before it stops, or keeps its speed on ice.
TEST_P(Friction, SlowsASlidingCrateByTheCombinedValue) {
    const SlideCase& c = GetParam();
    GameObject& floor = floorAt(0.0f);
    floor.getComponent<BoxCollider>()->setSharedMaterial(std::make_shared<PhysicMaterial>(c.floorFriction, 0.0f));
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate).setSharedMaterial(std::make_shared<PhysicMaterial>(c.crateFriction, 0.0f, c.crateCombine));
    Rigidbody& rb = body(crate);
    // Lets the crate settle, so that it presses on the floor when it is pushed. The 100 steps
    // after the push are 2 s; at friction 0.4 the crate stops after 5 / (0.4 x 9.8) = 1.3 s.
    steps(10);
    rb.setVelocity({5, 0, 0});
    steps(100);
    float x = rb.transform().position().x;
    // Without friction there is no stopping distance (the formula would divide by zero), so speed
    // and distance are checked instead: 5 x 2 s = 10. With 0.4 the crate stops after 25 / (2 x 0.4
    // x 9.8) = 3.2 units, give or take 12 percent.
    if (c.combined == 0.0f) {
        EXPECT_NEAR(rb.velocity().x, 5.0f, 0.05f);
        EXPECT_NEAR(x, 10.0f, 0.1f);
    } else {
        EXPECT_NEAR(rb.velocity().x, 0.0f, 0.05f);
        EXPECT_NEAR(x, 25.0f / (2.0f * c.combined * GRAVITY), 0.12f * 25.0f / (2.0f * c.combined * GRAVITY));
    }
}

// The floor keeps the default mode, so the crate's decides. MinimumWins uses min(0, 1) = 0 and
// keeps its speed, where an average of 0.5 would stop the crate.
INSTANTIATE_TEST_SUITE_P(Collider, Friction,
                         ::testing::Values(SlideCase{"Ice", 0.0f, 0.0f, PhysicMaterialCombine::Average, 0.0f},
                                           SlideCase{"Rough", 0.8f, 0.8f, PhysicMaterialCombine::Average, 0.8f},
                                           SlideCase{"Average", 0.2f, 0.6f, PhysicMaterialCombine::Average, 0.4f},
                                           SlideCase{"MinimumWins", 0.0f, 1.0f, PhysicMaterialCombine::Minimum, 0.0f},
                                           SlideCase{"Multiply", 0.5f, 0.8f, PhysicMaterialCombine::Multiply, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, WithoutMaterialsTheFrictionIsPointSix) {
    floorAt(0.0f);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    Rigidbody& rb = body(crate);
    steps(10);
    rb.setVelocity({5, 0, 0});
    steps(100);
    EXPECT_NEAR(rb.transform().position().x, 25.0f / (2.0f * 0.6f * GRAVITY), 0.25f);
}

// ---------------------------------------------------------------- bounce

// The highest the ball's centre climbs after its first bounce.
float reboundPeak(PhysicsTest&, Rigidbody& rb, const std::function<void(int)>& step) {
    // Looks at the ball after each step: a rise faster than 0.5 counts as the bounce, from then on
    // the highest centre is kept, and a fall faster than 0.5 ends the search. The thresholds keep
    // the jitter of a resting contact from counting. A ball that doesn't bounce within 400 steps
    // gives -1, which also passes the upper bound used for zero bounciness.
    bool bounced = false;
    float peak = -1.0f;
    for (int i = 0; i < 400; ++i) {
        step(1);
        if (rb.velocity().y > 0.5f) bounced = true;
        if (bounced) {
            peak = std::max(peak, rb.transform().position().y);
            if (rb.velocity().y < -0.5f) break;  // on its way down again
        }
    }
    return peak;
}

struct BounceCase {
    const char* name;
    float ball;
    float floor;
    PhysicMaterialCombine ballCombine;
    float combined;
};

class Bounce : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

// Dropped 5 units, a ball climbs back e^2 x 5.
TEST_P(Bounce, SendsADroppedBallBackByTheCombinedBounciness) {
    const BounceCase& c = GetParam();
    GameObject& floor = floorAt(0.0f);
    floor.getComponent<BoxCollider>()->setSharedMaterial(std::make_shared<PhysicMaterial>(0.6f, c.floor));
    Rigidbody& rb = ball("Ball", {0, 5.5f, 0});
    rb.getComponent<SphereCollider>()->setSharedMaterial(std::make_shared<PhysicMaterial>(0.6f, c.ball, PhysicMaterialCombine::Average,
                                                                                          c.ballCombine));
    float peak = reboundPeak(*this, rb, [&](int n) { steps(n); });
    if (c.combined == 0.0f) {
        EXPECT_LT(peak, 0.55f);
    } else {
        // The centre is at 0.5 when the ball touches the floor, so the climb counts from there:
        // 0.5 gives 0.5 + 0.25 x 5 = 1.75, and 0.8 gives 3.7.
        float expected = 0.5f + c.combined * c.combined * 5.0f;
        EXPECT_NEAR(peak, expected, 0.1f * expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Collider, Bounce,
                         ::testing::Values(BounceCase{"None", 0.0f, 0.0f, PhysicMaterialCombine::Average, 0.0f},
                                           BounceCase{"Full", 1.0f, 1.0f, PhysicMaterialCombine::Average, 1.0f},
                                           BounceCase{"Half", 0.5f, 0.5f, PhysicMaterialCombine::Average, 0.5f},
                                           BounceCase{"AveragedWithADeadFloor", 1.0f, 0.0f, PhysicMaterialCombine::Average, 0.5f},
                                           BounceCase{"MaximumWins", 0.8f, 0.0f, PhysicMaterialCombine::Maximum, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, AnEditedSharedMaterialActsOnEveryColliderHoldingIt) {
    auto rubber = PhysicMaterial::create("Rubber", 0.6f, 0.0f);
    GameObject& floor = floorAt(0.0f);
    floor.getComponent<BoxCollider>()->setSharedMaterial(rubber);
    Rigidbody& a = ball("A", {0, 5.5f, 0});
    Rigidbody& b = ball("B", {10, 5.5f, 0});
    a.getComponent<SphereCollider>()->setSharedMaterial(rubber);
    b.getComponent<SphereCollider>()->setSharedMaterial(rubber);
    // The material is edited after the colliders received it, so the change has to reach them
    // without another setSharedMaterial.
    rubber->bounciness = 1.0f;
    rubber->bounceCombine = PhysicMaterialCombine::Maximum;
    EXPECT_EQ(a.getComponent<SphereCollider>()->sharedMaterial(), rubber);
    // The fall of 5 units takes about 1 s, or 50 steps, and ends at 9.9 units/s. By step 70
    // gravity has taken about 4 off the rebound, which leaves about 6 upwards.
    steps(70);  // past the first bounce
    EXPECT_GT(a.velocity().y, 5.0f);
    EXPECT_GT(b.velocity().y, 5.0f);
}

// A fast throw against a bouncy wall comes back fast: continuous detection keeps the bounce.
TEST_F(ColliderTest, AFastBallBouncesOffABouncyWall) {
    auto bouncy = PhysicMaterial::create("Bouncy", 0.0f, 1.0f);
    GameObject& wall = object("Wall", {20, 0, 0});
    box(wall, {1, 20, 20}).setSharedMaterial(bouncy);
    Rigidbody& rb = ball("Ball", {0, 0, 0}, 0.25f);
    rb.setUseGravity(false);
    // At 100 units/s the ball moves 2 units per step, twice the wall's thickness, so comparing
    // positions at the ends of steps could miss the wall. Its near face is at 19.5.
    rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    rb.getComponent<SphereCollider>()->setSharedMaterial(bouncy);
    rb.setVelocity({100, 0, 0});
    steps(25);
    EXPECT_LT(rb.transform().position().x, 19.5f);
    EXPECT_NEAR(rb.velocity().x, -100.0f, 5.0f);
}

}  // namespace
