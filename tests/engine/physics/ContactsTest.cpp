// Contacts: collision enter and exit with their records, trigger enter and exit, each delivered
// once to the components of the collider's object, from the fixed step; and what happens when the
// objects in contact are switched off, destroyed, or destroy each other from a callback.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace physics_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ContactsTest : public PhysicsTest {
protected:
    // A ball that falls 2 units onto a floor and stays.
    struct Scene {
        // Plain pointers to objects that live in the world: they dangle once a test destroys the
        // object, so such tests go by name or by the survivor's log.
        GameObject* floor;
        Rigidbody* ball;
        ContactLog* floorLog;
        ContactLog* ballLog;
    };
    // Builds the scene without taking a step, so a test can still add components, callbacks or
    // layers before the first contact. The ball's radius is 0.5, so from a centre at 2.5 it falls
    // 2 units, which takes about 0.64 s or 32 steps.
    Scene landing() {
        Scene s;
        s.floor = &floorAt(0.0f);
        s.floorLog = &s.floor->addComponent<ContactLog>();
        s.ball = &ball("Ball", {0, 2.5f, 0});
        s.ballLog = &s.ball->gameObject().addComponent<ContactLog>();
        return s;
    }
};

TEST_F(ContactsTest, ALandingIsOneEnterOnEachSideAndRestingAddsNothing) {
    Scene s = landing();
    steps(300);  // lands, rests, falls asleep
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor"));
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball"));
    EXPECT_TRUE(s.ball->isSleeping());
}

TEST_F(ContactsTest, TheCollisionRecordNamesTheOtherSideAndWhereAndHowFastTheyMet) {
    Scene s = landing();
    ASSERT_TRUE(stepUntil([&] { return !s.ballLog->collisions.empty(); }, 100));
    const Collision& onBall = s.ballLog->collisions.at(0);
    EXPECT_EQ(onBall.collider.get(), s.floor->getComponent<BoxCollider>());
    EXPECT_FALSE(onBall.rigidbody);
    EXPECT_EQ(onBall.gameObject.get(), s.floor);
    EXPECT_EQ(onBall.transform.get(), &s.floor->transform());
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& p : onBall.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(p.point.x, 0.0f, 0.05f);
        EXPECT_VEC_NEAR(p.normal, glm::vec3(0, 1, 0), 1e-3f);  // from the floor towards the ball
        EXPECT_LE(p.separation, 0.02f);
    }
    // It fell 2 units: about sqrt(2 g h) = 6.26 units/s; the floor comes up at it that fast.
    EXPECT_NEAR(onBall.relativeVelocity.y, std::sqrt(2 * GRAVITY * 2.0f), 0.3f);
    EXPECT_NEAR(onBall.relativeVelocity.x, 0.0f, 1e-3f);

    const Collision& onFloor = s.floorLog->collisions.at(0);
    EXPECT_EQ(onFloor.collider.get(), s.ball->getComponent<SphereCollider>());
    EXPECT_EQ(onFloor.rigidbody.get(), s.ball);
    EXPECT_EQ(onFloor.gameObject.get(), &s.ball->gameObject());
    EXPECT_EQ(onFloor.transform.get(), &s.ball->transform());
    ASSERT_FALSE(onFloor.contacts.empty());
    EXPECT_VEC_NEAR(onFloor.contacts[0].normal, glm::vec3(0, -1, 0), 1e-3f);
    EXPECT_VEC_NEAR(onFloor.relativeVelocity, -onBall.relativeVelocity, 1e-4f);
}

TEST_F(ContactsTest, LeavingIsOneExitOnEachSideWithAnEmptyListOfPoints) {
    Scene s = landing();
    steps(100);
    // At 8 units/s upwards the ball is about 0.75 above its resting place after 5 steps and back
    // after 2 x 8 / 9.8 = 1.6 s, some 82 steps, so the 150 steps below hold one more landing.
    s.ball->setVelocity({0, 8, 0});
    steps(5);
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "exit:Floor"));
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball"));
    const Collision& exit = s.ballLog->collisions.at(1);
    EXPECT_EQ(exit.collider.get(), s.floor->getComponent<BoxCollider>());
    EXPECT_TRUE(exit.contacts.empty());
    steps(150);  // up and down again
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "exit:Floor", "enter:Floor"));
}

TEST_F(ContactsTest, EveryActiveComponentOfTheCollidersObjectHearsItInOrder) {
    Scene s = landing();
    auto& second = s.ball->gameObject().addComponent<ContactLog>();
    auto& off = s.ball->gameObject().addComponent<ContactLog>();
    // A disabled component stays on the object but is passed over; the other two are called in the
    // order they were added, the one from landing() first.
    off.setEnabled(false);
    std::vector<std::string> order;
    s.ballLog->onEnter = [&](ContactLog&, const Collision&) { order.push_back("first"); };
    second.onEnter = [&](ContactLog&, const Collision&) { order.push_back("second"); };
    steps(100);
    EXPECT_THAT(order, ElementsAre("first", "second"));
    EXPECT_THAT(second.events, ElementsAre("enter:Floor"));
    EXPECT_THAT(off.events, IsEmpty());
}

TEST_F(ContactsTest, AChildCollidersContactsGoToTheChildsObjectOnly) {
    floorAt(0.0f);
    GameObject& group = object("Group", {0, 2, 0});
    auto& groupLog = group.addComponent<ContactLog>();
    GameObject& base = object("Base", {0, 2, 0}, &group.transform());
    sphere(base);
    auto& baseLog = base.addComponent<ContactLog>();
    // The body sits on the group while the collider sits on the child. Callbacks go to the object
    // that holds the collider, so the group's log stays empty although its body did the landing.
    body(group);
    steps(100);
    EXPECT_THAT(baseLog.events, ElementsAre("enter:Floor"));
    EXPECT_THAT(groupLog.events, IsEmpty());
}

TEST_F(ContactsTest, TheOtherSidesRecordNamesItsRigidbodyAndItsObject) {
    GameObject& floor = floorAt(0.0f);
    auto& floorLog = floor.addComponent<ContactLog>();
    GameObject& group = object("Group", {0, 2, 0});
    GameObject& base = object("Base", {0, 2, 0}, &group.transform());
    SphereCollider& c = sphere(base);
    Rigidbody& rb = body(group);
    steps(100);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& hit = floorLog.collisions[0];
    EXPECT_EQ(hit.collider.get(), &c);
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    EXPECT_EQ(hit.gameObject.get(), &group);  // the rigidbody's object, not the collider's
    EXPECT_EQ(hit.transform.get(), &group.transform());
}

TEST_F(ContactsTest, TwoBodiesMeetingBothHearIt) {
    Rigidbody& a = ball("A", {0, 0, 0});
    Rigidbody& b = ball("B", {3, 0, 0});
    a.setUseGravity(false);
    b.setUseGravity(false);
    auto& logA = a.gameObject().addComponent<ContactLog>();
    auto& logB = b.gameObject().addComponent<ContactLog>();
    a.setVelocity({5, 0, 0});
    steps(40);
    EXPECT_EQ(logA.count("enter"), 1);
    EXPECT_EQ(logB.count("enter"), 1);
    ASSERT_FALSE(logA.collisions.empty());
    // Relative velocity is the other side's minus one's own: 0 - 5 = -5 for A and 5 - 0 = 5 for B.
    // These are the speeds before the hit changed them.
    EXPECT_VEC_NEAR(logA.collisions[0].relativeVelocity, glm::vec3(-5, 0, 0), 0.01f);
    EXPECT_VEC_NEAR(logB.collisions[0].relativeVelocity, glm::vec3(5, 0, 0), 0.01f);
    EXPECT_VEC_NEAR(logA.collisions[0].contacts.at(0).point, glm::vec3(2.5f, 0, 0), 0.05f);  // A's front meets B's back
}

TEST_F(ContactsTest, CallbacksComeFromTheFixedStep) {
    Scene s = landing();
    std::vector<bool> inFixed;
    s.ballLog->onEnter = [&](ContactLog&, const Collision&) { inFixed.push_back(World::current().timeState().inFixedStep); };
    steps(100);
    EXPECT_THAT(inFixed, ElementsAre(true));
}

TEST_F(ContactsTest, StaticAndKinematicCollidersDoNotContactEachOther) {
    GameObject& floor = floorAt(0.0f);
    auto& floorLog = floor.addComponent<ContactLog>();
    // The wall stands on the floor and the lift sinks 0.1 into it, so both pairs do meet in space.
    // They raise nothing because neither side of a pair is moved by forces.
    GameObject& wall = object("Wall", {0, 0.5f, 0});
    box(wall);
    auto& wallLog = wall.addComponent<ContactLog>();
    GameObject& lift = object("Lift", {3, 0.4f, 0});
    box(lift);
    body(lift).setIsKinematic(true);
    auto& liftLog = lift.addComponent<ContactLog>();
    steps(20);
    EXPECT_THAT(floorLog.events, IsEmpty());
    EXPECT_THAT(wallLog.events, IsEmpty());
    EXPECT_THAT(liftLog.events, IsEmpty());
}

TEST_F(ContactsTest, IgnoredLayersRaiseNoContactsAndIgnoringEndsOne) {
    Scene s = landing();
    s.floor->setLayer(3);
    steps(100);
    ASSERT_THAT(s.ballLog->events, ElementsAre("enter:Floor"));
    // Ignoring a pair of layers during a contact ends it at the next step, and the ball then drops
    // through the floor without raising anything more.
    Physics::ignoreLayerCollision(0, 3);
    steps(1);
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "exit:Floor"));
    steps(50);
    EXPECT_EQ(s.ballLog->events.size(), 2u);
}

TEST_F(ContactsTest, AnExceptionEndsOnlyThatCallback) {
    Scene s = landing();
    // The throw comes from the first component on the ball. The dispatcher has to catch it, log it
    // once as an error and go on with the next component and the other side.
    s.ballLog->onEnter = [](ContactLog&, const Collision&) { throw std::runtime_error("[Probe::onCollisionEnter] boom"); };
    auto& second = s.ball->gameObject().addComponent<ContactLog>();
    steps(100);
    EXPECT_THAT(second.events, ElementsAre("enter:Floor"));
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball"));
    EXPECT_EQ(log.count(LogLevel::Error, "[Probe::onCollisionEnter] boom"), 1);
}

// ---------------------------------------------------------------- triggers

TEST_F(ContactsTest, ABallFallingThroughATriggerEntersAndLeavesItOnce) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {4, 1, 4}).setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    Rigidbody& rb = ball("Ball", {0, 3, 0});
    auto& ballLog = rb.gameObject().addComponent<ContactLog>();
    steps(100);
    EXPECT_THAT(zoneLog.events, ElementsAre("triggerEnter:Ball", "triggerExit:Ball"));
    EXPECT_THAT(ballLog.events, ElementsAre("triggerEnter:Zone", "triggerExit:Zone"));
    ASSERT_EQ(zoneLog.triggerOthers.size(), 2u);
    EXPECT_EQ(zoneLog.triggerOthers[0].get(), rb.getComponent<SphereCollider>());
    EXPECT_EQ(ballLog.triggerOthers[0].get(), zone.getComponent<BoxCollider>());
}

TEST_F(ContactsTest, RestingInsideATriggerRaisesNothingMore) {
    floorAt(0.0f);
    GameObject& zone = object("Zone", {0, 1, 0});
    box(zone, {4, 2, 4}).setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    Rigidbody& rb = ball("Ball", {0, 1.5f, 0});
    // The zone spans y from 0 to 2 and the ball comes to rest at 0.5, inside it. Falling asleep
    // mustn't read as leaving, so the pair has to be kept while the body sleeps.
    steps(400);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_THAT(zoneLog.events, ElementsAre("triggerEnter:Ball"));
}

TEST_F(ContactsTest, AMovingTriggerMeetsStaticColliders) {
    GameObject& post = object("Post", {5, 0, 0});
    box(post);
    auto& postLog = post.addComponent<ContactLog>();
    GameObject& sensor = object("Sensor", {0, 0, 0});
    sphere(sensor).setIsTrigger(true);
    Rigidbody& rb = body(sensor);
    rb.setUseGravity(false);
    // The post has no body, but the sensor does, and one side with a body is enough for a trigger
    // pair. At 5 units/s the sensor covers 10 units in 2 s, so passing the post didn't hold it
    // back.
    rb.setVelocity({5, 0, 0});
    steps(100);  // through the post and out
    EXPECT_THAT(postLog.events, ElementsAre("triggerEnter:Sensor", "triggerExit:Sensor"));
    EXPECT_GT(rb.transform().position().x, 9.0f);
}

TEST_F(ContactsTest, AKinematicBodyMovedIntoAStaticTriggerIsReported) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, glm::vec3(2.0f)).setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& door = object("Door", {5, 0, 0});
    box(door);
    body(door).setIsKinematic(true);
    // Overlaps are found in the fixed step, so each move is followed by steps; moving the door in
    // and out between two steps would leave nothing to report. At 0.5 the door lies within the
    // zone, which reaches 1 unit from its centre.
    steps(2);
    door.transform().setPosition({0.5f, 0, 0});
    steps(2);
    door.transform().setPosition({5, 0, 0});
    steps(2);
    EXPECT_THAT(zoneLog.events, ElementsAre("triggerEnter:Door", "triggerExit:Door"));
}

TEST_F(ContactsTest, TwoStaticTriggersOrATriggerAndAWallDoNotMeet) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, glm::vec3(2.0f)).setIsTrigger(true);
    auto& logA = a.addComponent<ContactLog>();
    GameObject& b = object("B", {0.5f, 0, 0});
    box(b, glm::vec3(2.0f)).setIsTrigger(true);
    // Three overlapping colliders with no Rigidbody among them: a trigger pair needs a body on at
    // least one side.
    box(object("Wall", {-0.5f, 0, 0}), glm::vec3(2.0f));
    steps(5);
    EXPECT_THAT(logA.events, IsEmpty());
}

TEST_F(ContactsTest, TurningATriggerSolidSwapsTheKindOfContact) {
    GameObject& zone = object("Zone", {0, 0, 0});
    BoxCollider& c = box(zone, glm::vec3(2.0f));
    c.setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    // The ball's underside is at 0.7, 0.3 deep in a box whose top is at 1, so they still overlap
    // when the flag changes. The trigger contact has to be closed before the collision is opened,
    // in that order.
    Rigidbody& rb = ball("Ball", {0, 1.2f, 0});
    rb.setUseGravity(false);
    steps(2);
    ASSERT_THAT(zoneLog.events, ElementsAre("triggerEnter:Ball"));
    c.setIsTrigger(false);
    steps(2);
    EXPECT_THAT(zoneLog.events, ElementsAre("triggerEnter:Ball", "triggerExit:Ball", "enter:Ball"));
}

// ---------------------------------------------------------------- switched off and destroyed

TEST_F(ContactsTest, SwitchingAnObjectOffEndsItsContactsForTheOtherSideOnly) {
    Scene s = landing();
    steps(100);
    // The exit sent to the floor still names the ball's collider, since an object that is switched
    // off goes on existing. Switching it on again where it lay counts as a new contact for both
    // sides.
    s.ball->gameObject().setActive(false);
    steps(1);
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball"));
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor"));  // it is off: it hears nothing
    ASSERT_EQ(s.floorLog->collisions.size(), 2u);
    EXPECT_EQ(s.floorLog->collisions[1].collider.get(), s.ball->getComponent<SphereCollider>());
    steps(20);
    s.ball->gameObject().setActive(true);
    steps(5);
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball", "enter:Ball"));
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "enter:Floor"));
}

TEST_F(ContactsTest, DisablingTheColliderEndsItsContacts) {
    Scene s = landing();
    steps(100);
    s.ball->getComponent<SphereCollider>()->setEnabled(false);
    steps(1);
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball"));
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "exit:Floor"));  // its object is still on
}

TEST_F(ContactsTest, LeavingATriggerBySwitchingOffIsReportedOnce) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, glm::vec3(2.0f)).setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    Rigidbody& rb = ball("Ball", {0, 0, 0});
    rb.setUseGravity(false);
    steps(2);
    rb.gameObject().setActive(false);
    // The extra steps would show a second exit if the pair were still remembered after the ball
    // was switched off.
    steps(3);
    EXPECT_THAT(zoneLog.events, ElementsAre("triggerEnter:Ball", "triggerExit:Ball"));
}

TEST_F(ContactsTest, ADestroyedObjectsContactsEndForTheOtherSideWhileItCanStillBeNamed) {
    Scene s = landing();
    steps(100);
    destroy(s.ball->gameObject());
    // destroy() is carried out by the frame, so a frame is run here and not just a step. The
    // logged text holds the name Ball, which shows that the object could still be read when the
    // exit was delivered.
    frames(1);
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball"));
    steps(10);
    EXPECT_EQ(s.floorLog->events.size(), 2u);
    // The record outlives the ball and reads as empty.
    EXPECT_FALSE(s.floorLog->collisions[1].collider);
    EXPECT_FALSE(s.floorLog->collisions[1].gameObject);
}

TEST_F(ContactsTest, ATriggerDestroyedWithSomethingInsideTellsItOnce) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, glm::vec3(2.0f)).setIsTrigger(true);
    Rigidbody& rb = ball("Ball", {0, 0, 0});
    rb.setUseGravity(false);
    auto& ballLog = rb.gameObject().addComponent<ContactLog>();
    steps(2);
    // The exit belongs to the destruction itself, and the three steps after it mustn't find the
    // lost pair and report it again.
    destroyImmediate(zone);
    steps(3);
    EXPECT_THAT(ballLog.events, ElementsAre("triggerEnter:Zone", "triggerExit:Zone"));
}

TEST_F(ContactsTest, DestroyingTheOtherObjectFromACallbackIsSafe) {
    Scene s = landing();
    s.ballLog->onEnter = [](ContactLog&, const Collision& c) {
        // The handle is checked because it reads as empty once its object is gone. Destroying the
        // floor here sends the ball its exit while its enter callback is still running, so the
        // dispatcher has to cope with being re-entered.
        if (GameObject* go = c.gameObject.get()) destroyImmediate(*go);
    };
    steps(100);
    // The floor's end is the ball's exit, told at once (the floor can still be named then).
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Floor", "exit:Floor"));
    EXPECT_EQ(GameObject::find("Floor"), nullptr);
    EXPECT_LT(s.ball->transform().position().y, 0.0f);  // nothing holds it any more
}

TEST_F(ContactsTest, DestroyingItselfFromACallbackIsSafe) {
    Scene s = landing();
    // The component destroys itself while its own callback runs, so the dispatcher mustn't touch
    // it afterwards. From then on s.ball and s.ballLog dangle; the test looks the ball up by name
    // and reads the floor's log alone.
    s.ballLog->onEnter = [](ContactLog& self, const Collision&) { destroyImmediate(self.gameObject()); };
    steps(100);
    EXPECT_EQ(GameObject::find("Ball"), nullptr);
    EXPECT_THAT(s.floorLog->events, ElementsAre("enter:Ball", "exit:Ball"));
}

TEST_F(ContactsTest, ManyBodiesDestroyingEachOtherOnContact) {
    floorAt(0.0f);
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 20; ++i) {
        // Four rows of five. Neighbours in a row are 0.9 apart with a diameter of 1, so they
        // overlap from the start; the rows are 1.1 apart.
        Rigidbody& rb = ball("Ball " + std::to_string(i), {(i % 5) * 0.9f, 1.0f + (i / 5) * 1.1f, 0});
        auto& log = rb.gameObject().addComponent<ContactLog>();
        // Mixes both ways of destroying: against a body the other ball is handed to destroy(),
        // against the floor the ball itself goes at once. So a ball may be asked for destruction
        // more than once, or be gone while callbacks about it are still due.
        log.onEnter = [](ContactLog& self, const Collision& c) {
            if (c.rigidbody) destroy(c.gameObject.get() ? *c.gameObject.get() : self.gameObject());
            else destroyImmediate(self.gameObject());
        };
        balls.push_back(&rb);
    }
    frames(200);
    EXPECT_EQ(World::current().findObjectsOfType<Rigidbody>().size(), 0u);
}

}  // namespace
