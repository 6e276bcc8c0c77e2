// Who is in the physics world: bodies and colliders of inactive objects leave it until the object is
// active again; destroyed ones leave cleanly (these tests also run under AddressSanitizer); copies
// and templates; colliders that find, lose or change their body.
#include "tests/engine/physics/PhysicsFixture.h"

#include <gmock/gmock.h>

#include <memory>

using namespace physics_test;
using ::testing::ElementsAre;

namespace {

// Membership is observed from two sides here: a downward ray tells whether a collider is in the
// world, and stepping tells whether a body is simulated. The tests build objects with the
// fixture's helpers, switch, reparent, copy or destroy them, then probe again. Many probe without
// stepping first, so those changes have to reach the physics world at once rather than at the next
// step.
class MembershipTest : public PhysicsTest {
protected:
    // Any collider on any layer within 100 units counts as a hit, and the result doesn't say
    // which. A probe therefore proves something only where the object under test is the only thing
    // the ray can meet.
    static bool hitAt(const glm::vec3& from, const glm::vec3& direction = {0, -1, 0}) {
        return Physics::raycast(Ray(from, direction), 100.0f, Physics::AllLayers).has_value();
    }
};

// ---------------------------------------------------------------- inactive objects

TEST_F(MembershipTest, AnInactiveObjectsColliderLeavesTheWorldUntilItIsActiveAgain) {
    GameObject& wall = object("Wall", {0, 0, 0});
    box(wall);
    EXPECT_TRUE(hitAt({0, 5, 0}));
    wall.setActive(false);
    EXPECT_FALSE(hitAt({0, 5, 0}));
    wall.transform().setPosition({3, 0, 0});  // moved while away
    wall.setActive(true);
    // Both probes are needed: the old place must be empty and the new one filled, which shows that
    // the collider returns at its present transform and not at the pose it left with.
    EXPECT_FALSE(hitAt({0, 5, 0}));
    EXPECT_TRUE(hitAt({3, 5, 0}));
}

TEST_F(MembershipTest, AnInactiveParentTakesItsChildrensCollidersAndBodiesOut) {
    GameObject& arena = object("Arena", {0, 0, 0});
    GameObject& border = object("Border", {0, 0, 0}, &arena.transform());
    // The border's top is at 0.5, so a ball of radius 0.5 comes to rest with its centre at 1.0,
    // the height checked throughout this test.
    box(border, {10, 1, 10});
    GameObject& group = object("Group", {0, 3, 0}, &arena.transform());
    sphere(group);
    Rigidbody& rb = body(group);
    steps(60);
    // An ASSERT, because the later checks compare with this resting height and mean nothing if the
    // ball never settled.
    ASSERT_NEAR(rb.transform().position().y, 1.0f, 0.02f);
    arena.setActive(false);
    // This ray would meet the ball or the border under it, so a miss shows that both have left,
    // though only their parent was switched off.
    EXPECT_FALSE(hitAt({0, 5, 0}));
    steps(50);
    EXPECT_NEAR(group.transform().position().y, 1.0f, 0.02f);  // out of the world: nothing moves it
    arena.setActive(true);
    steps(20);
    EXPECT_NEAR(group.transform().position().y, 1.0f, 0.02f);  // back, resting on its border again
    // x = 4 is beyond the ball but within the border's half width of 5, so only the border can
    // answer this ray.
    EXPECT_TRUE(hitAt({4, 5, 0}));
}

TEST_F(MembershipTest, ABodyKeepsItsVelocityWhileItsObjectIsAway) {
    Rigidbody& rb = ball("Ball", {0, 0, 0});
    // Without gravity the velocity alone moves the ball, so its positions can be predicted
    // exactly.
    rb.setUseGravity(false);
    rb.setVelocity({4, 0, 0});
    steps(5);
    rb.gameObject().setActive(false);
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(4, 0, 0), 1e-5f);
    rb.setVelocity({0, 0, 2});  // set while away: taken along when it comes back
    float x = rb.transform().position().x;
    steps(10);
    EXPECT_FLOAT_EQ(rb.transform().position().x, x);
    rb.gameObject().setActive(true);
    steps(10);
    // Ten steps of 0.02 s at 2 units/s give z = 0.4. The unchanged x shows that the velocity set
    // while away replaced the old one of 4 along x instead of adding to it.
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(x, 0, 0.4f), 1e-4f);
}

TEST_F(MembershipTest, BordersSwitchedOnForABattleHoldTheGroups) {
    // A land's border pieces are active only while the land is in battle.
    floorAt(0.0f);
    GameObject& pieces = object("BorderPieces", {0, 0, 0});
    // Switched off before East is created under it, so the border starts out inactive as well.
    pieces.setActive(false);
    // One unit thick around x = 10.5: the inner face is at 10 and the outer one at 11, the two
    // limits checked below.
    GameObject& east = object("East", {10.5f, 1, 0}, &pieces.transform());
    box(east, {1, 4, 40});
    GameObject& go = object("Group", {0, 0.5f, 0});
    go.addComponent<CylinderCollider>();
    Rigidbody& rb = body(go);
    steps(10);
    rb.setVelocity({30, 0, 0});
    steps(30);
    EXPECT_GT(rb.transform().position().x, 11.0f);  // no border yet
    // Back to the start and at rest, so that the second throw differs from the first only by the
    // active border.
    rb.setPosition({0, 0.5f, 0});
    rb.setVelocity({0, 0, 0});
    pieces.setActive(true);
    steps(2);
    rb.setVelocity({30, 0, 0});
    steps(30);
    EXPECT_LT(rb.transform().position().x, 10.0f);
}

TEST_F(MembershipTest, ADisabledColliderLeavesAndAnEnabledOneComesBack) {
    GameObject& wall = object("Wall", {0, 0, 0});
    BoxCollider& c = box(wall);
    // Only the component is switched off; its object stays active, unlike in the tests above.
    c.setEnabled(false);
    EXPECT_FALSE(hitAt({0, 5, 0}));
    c.setEnabled(true);
    EXPECT_TRUE(hitAt({0, 5, 0}));
}

// ---------------------------------------------------------------- bodies found, lost and changed

TEST_F(MembershipTest, AddingABodyToAStaticColliderMakesItFall) {
    GameObject& go = object("Crate", {0, 5, 0});
    BoxCollider& c = box(go);
    steps(10);
    EXPECT_FLOAT_EQ(go.transform().position().y, 5.0f);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // The collider was there first, so adding the body has to find it and take it over, with no
    // step in between.
    Rigidbody& rb = body(go);
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    steps(10);
    EXPECT_LT(go.transform().position().y, 5.0f);
}

TEST_F(MembershipTest, RemovingTheBodyLeavesTheColliderStaticWhereItIs) {
    GameObject& go = object("Crate", {0, 5, 0});
    BoxCollider& c = box(go);
    Rigidbody& rb = body(go);
    steps(10);
    float y = go.transform().position().y;
    // Destroys the component alone: the object and its collider stay, and must neither keep
    // pointing at the body nor go on falling.
    destroyImmediate(rb);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    steps(10);
    EXPECT_FLOAT_EQ(go.transform().position().y, y);
    EXPECT_TRUE(hitAt({0, 10, 0}));
}

TEST_F(MembershipTest, AColliderReparentedUnderABodyJoinsItAndLeavesItWhenTakenAway) {
    GameObject& root = object("Body", {0, 10, 0});
    sphere(root);
    Rigidbody& rb = body(root);
    rb.setUseGravity(false);
    // Five units to the side, so that the rays at x = 5 meet the plate and not the sphere on the
    // root.
    GameObject& plate = object("Plate", {5, 10, 0});
    BoxCollider& c = box(plate);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // Reparenting keeps the plate's world position; the rays below rely on it still being at x =
    // 5.
    plate.transform().setParent(&root.transform());
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    rb.setVelocity({0, 0, 5});
    steps(10);  // one unit along z: the plate came along
    EXPECT_TRUE(hitAt({5, 20, 1}));
    EXPECT_FALSE(hitAt({5, 20, 0}));
    plate.transform().setParent(nullptr);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    steps(10);
    // The body has gone on for another unit along z, so a hit at z = 1 means that the plate no
    // longer follows it.
    EXPECT_TRUE(hitAt({5, 20, 1}));  // left behind
}

TEST_F(MembershipTest, TheNearestBodyAboveAColliderCarriesIt) {
    GameObject& outer = object("Outer", {0, 0, 0});
    Rigidbody& outerBody = body(outer);
    GameObject& inner = object("Inner", {0, 0, 0}, &outer.transform());
    Rigidbody& innerBody = body(inner);
    GameObject& leaf = object("Leaf", {0, 0, 0}, &inner.transform());
    SphereCollider& c = sphere(leaf);
    EXPECT_EQ(c.attachedRigidbody(), &innerBody);
    // A disabled body is skipped in the search upwards, so the collider passes to the next enabled
    // one, again without a step.
    innerBody.setEnabled(false);
    EXPECT_EQ(c.attachedRigidbody(), &outerBody);
}

// ---------------------------------------------------------------- copies and templates

TEST_F(MembershipTest, ATemplateIsOutsideTheWorldAndItsCopiesAreIn) {
    GameObject& tmpl = GameObject::createTemplate("Group");
    tmpl.addComponent<CylinderCollider>().setSharedMaterial(PhysicMaterial::create("Felt", 0.9f, 0.0f));
    tmpl.addComponent<Rigidbody>().setMass(2.0f);
    EXPECT_FALSE(hitAt({0, 5, 0}));
    GameObject& a = instantiate(tmpl, glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    GameObject& b = instantiate(tmpl, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    // The copies can be hit before any step has run: instantiating is enough to bring them in.
    EXPECT_TRUE(hitAt({0, 5, 0}));
    EXPECT_TRUE(hitAt({5, 5, 0}));
    // The material is an asset: shared by reference, not copied.
    EXPECT_EQ(a.getComponent<Collider>()->sharedMaterial(), tmpl.getComponent<Collider>()->sharedMaterial());
    steps(10);
    EXPECT_LT(a.transform().position().y, 0.0f);
    EXPECT_LT(b.transform().position().y, 0.0f);
    // The template has a body too, but unlike its copies it must not fall.
    EXPECT_FLOAT_EQ(tmpl.transform().position().y, 0.0f);
}

TEST_F(MembershipTest, ACopyOfAMovingBodyStartsAtRestWhereItIsPlaced) {
    Rigidbody& rb = ball("Ball", {0, 0, 0});
    rb.setUseGravity(false);
    rb.setVelocity({3, 0, 0});
    steps(5);
    // Given a component, instantiate copies its whole object and returns the copy's matching
    // component. The copy hangs still at y = 10 because the gravity setting is copied while the
    // velocity is not.
    Rigidbody& copy = instantiate(rb, glm::vec3(0, 10, 0), glm::quat(1, 0, 0, 0));
    steps(5);
    EXPECT_VEC_NEAR(copy.transform().position(), glm::vec3(0, 10, 0), 1e-6f);
    EXPECT_VEC_NEAR(copy.velocity(), glm::vec3(0.0f), 1e-6f);
}

// ---------------------------------------------------------------- destroyed

TEST_F(MembershipTest, ADestroyedObjectLeavesAtTheEndOfTheFrameAndIsReadableUntilThen) {
    GameObject& wall = object("Wall", {0, 0, 0});
    box(wall);
    destroy(wall);
    EXPECT_TRUE(hitAt({0, 5, 0}));  // still there in this frame
    frames(1);
    EXPECT_FALSE(hitAt({0, 5, 0}));
}

TEST_F(MembershipTest, DestroyingBodiesAndCollidersInEveryOrderIsClean) {
    floorAt(0.0f);
    // The round shifts which body gets which case: body 0 gets case 0, 1, 2, 3 in turn, body 1
    // gets 1, 2, 3, 0. Over four rounds each body is taken apart in all four ways, among
    // neighbours in differing states.
    for (int round = 0; round < 4; ++round) {
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            GameObject& root = object("Group", {i * 1.1f, 0.5f + round * 0.01f, 0});
            GameObject& child = object("Child", root.transform().position() + glm::vec3(0, 0.5f, 0), &root.transform());
            sphere(root);
            box(child, glm::vec3(0.5f));
            bodies.push_back(&body(root));
        }
        steps(30);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody& rb = *bodies[i];
            // In order: the whole object, the body alone, the root's sphere, the child's box. The
            // last two leave a body with one collider fewer, which the following steps must still
            // simulate.
            switch ((i + round) % 4) {
                case 0: destroyImmediate(rb.gameObject()); break;
                case 1: destroyImmediate(rb); break;
                case 2: destroyImmediate(*rb.getComponent<SphereCollider>()); break;
                case 3: destroyImmediate(*rb.transform().child(0)->gameObject().getComponent<BoxCollider>()); break;
            }
        }
        steps(30);
        // Case 0 has already removed its objects; the other cases leave theirs behind. The name
        // check spares everything else, such as the floor.
        for (GameObject* go : GameObject::findGameObjectsWithTag("Untagged"))
            if (go->name() == "Group") destroy(*go);
        // destroy() is deferred, so a frame has to pass before the next round builds in the same
        // place.
        frames(1);
    }
    EXPECT_EQ(World::current().findObjectsOfType<Rigidbody>().size(), 0u);
}

TEST_F(MembershipTest, AWorldEndsWithBodiesInMidAirAndInContact) {
    floorAt(0.0f);
    ball("Resting", {0, 0.5f, 0});
    ball("Falling", {5, 10, 0});
    GameObject& zone = object("Zone", {0, 0.5f, 0});
    // The trigger overlaps the resting ball, so the teardown also meets a live trigger overlap
    // besides the contact with the floor.
    box(zone, glm::vec3(3.0f)).setIsTrigger(true);
    steps(30);
    // Reset comes first on purpose: assigning directly would construct the new world while the old
    // one was still alive.
    world.reset();  // teardown with everything still in the physics world
    world = std::make_unique<World>();
    Time::setFixedDeltaTime(STEP);
    Rigidbody& again = ball("Again", {0, 5, 0});  // a new world gets new physics
    steps(10);
    EXPECT_LT(again.transform().position().y, 5.0f);
}

TEST_F(MembershipTest, TheRefsAPhysicsQueryHandsOutReadEmptyOnceDestroyed) {
    Rigidbody& rb = ball("Ball", {0, 0, 0});
    auto hit = Physics::raycast(Ray({0, 5, 0}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
    destroyImmediate(rb.gameObject());
    // The hit outlives the object it describes, so its refs must notice the destruction themselves
    // instead of dangling.
    EXPECT_FALSE(hit->rigidbody);
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(hit->transform);
}

TEST_F(MembershipTest, ASceneLoadClearsTheWorldsBodies) {
    // The function builds the scene anew on each load: a floor with its top at 0.5 and a ball
    // starting at y = 3.
    world->setBuildList({SceneDefinition{"Land", [](Scene) {
                             GameObject& go = GameObject::create("Floor");
                             go.addComponent<BoxCollider>().setSize({10, 1, 10});
                             GameObject& b = GameObject::create("Ball");
                             b.transform().setPosition({0, 3, 0});
                             b.addComponent<SphereCollider>();
                             b.addComponent<Rigidbody>();
                         }}});
    world->loadScene(0);
    steps(60);
    world->loadScene(0);
    // Looked up again by name after the second load. A height of 3 shows that this is a fresh
    // ball, as the first had 60 steps to fall.
    GameObject* ball = GameObject::find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->transform().position().y, 3.0f);
    steps(60);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
    // A count of one means that the first load's body is gone from the world, not merely hidden
    // behind the new one.
    EXPECT_EQ(World::current().findObjectsOfType<Rigidbody>().size(), 1u);
}

}  // namespace
