// Rigid bodies: the fixed step, velocity read and replaced, forces in every mode, mass, drag, axis
// locks, kinematic bodies, gravity and sleep.
#include "tests/engine/physics/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <stdexcept>

using namespace physics_test;

namespace {

// Drives Rigidbody through its public calls and compares position, velocity, rotation and sleep
// state with values derived from the step length. Bodies from floating() feel neither gravity nor
// angular drag, so the call under test is what moves them, while the fixture's ball() falls.
// steps() advances one fixed step per frame; frames() serves where the frame and the fixed step
// must differ, or where a component has to start first. Force and torque modes run from tables of
// expected speeds. Several tests read a value both before and after a step, because when a call
// takes effect is part of the behaviour checked.
class RigidbodyTest : public PhysicsTest {};

// Writes the body's x as each fixedUpdate sees it.
class StepProbe : public Component {
    BL_COMPONENT(StepProbe)
public:
    std::vector<float> seen;
    // Samples the position at the start of a fixed step, so the list shows whether callbacks run
    // before or after the simulation of that step.
    void fixedUpdate() override { seen.push_back(getComponent<Rigidbody>()->position().x); }
};

// The radius is fixed at 0.5 because the torque table's inertia and the elastic hit's timing
// depend on it. Linear drag keeps its default of 0, so a set velocity stays as it is.
Rigidbody& floating(const std::string& name, const glm::vec3& position, float mass = 1.0f) {
    GameObject& go = GameObject::create(name);
    go.transform().setPosition(position);
    go.addComponent<SphereCollider>().setRadius(0.5f);
    auto& rb = go.addComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    return rb;
}

}  // namespace

// ---------------------------------------------------------------- the fixed step

TEST_F(RigidbodyTest, FallsUnderGravityOneFixedStepAtATime) {
    Rigidbody& rb = ball("Ball", {0, 100, 0});
    // The expected drop is 9.81 * 0.0004 * 1275 = 5.003, while continuous fall would give 4.905.
    // The 1e-3 tolerance therefore pins the order of integration.
    steps(50);
    // Bullet integrates velocity first, then position: y_n = y_0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(rb.transform().position().y, 100.0f - GRAVITY * STEP * STEP * 50 * 51 / 2, 1e-3f);
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(0, -GRAVITY * STEP * 50, 0), 1e-3f);
}

TEST_F(RigidbodyTest, StepsOnlyInTheWorldsFixedStepPhase) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setVelocity({10, 0, 0});
    frames(1);  // 1/60 s: less than one 0.02 s step
    // Exactly 0, not a blend: the transform does not move between fixed steps.
    EXPECT_FLOAT_EQ(rb.transform().position().x, 0.0f);
    frames(1);  // 2/60 s: one step
    EXPECT_NEAR(rb.transform().position().x, 0.2f, 1e-5f);
    frames(58);  // one second in all: 50 steps
    EXPECT_NEAR(rb.transform().position().x, 10.0f, 1e-3f);
}

TEST_F(RigidbodyTest, FollowsTheFixedStepLength) {
    // Replaces the step the fixture set. steps() reads the current length for each tick, so 30
    // steps are still 30 ticks, now half a second in all: 6 * 0.5 = 3.
    Time::setFixedDeltaTime(1.0f / 60.0f);
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setVelocity({6, 0, 0});
    steps(30);
    EXPECT_NEAR(rb.transform().position().x, 3.0f, 1e-3f);
}

TEST_F(RigidbodyTest, TimeScaleZeroStopsTheSimulation) {
    Rigidbody& rb = ball("Ball", {0, 10, 0});
    Time::setTimeScale(0.0f);
    frames(60);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 10.0f);
    // The second half shows that the first was a pause: the same body falls once time runs again.
    Time::setTimeScale(1.0f);
    frames(60);
    EXPECT_LT(rb.transform().position().y, 10.0f);
}

TEST_F(RigidbodyTest, EachFixedUpdateSeesThePreviousStepsResult) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    auto& probe = rb.gameObject().addComponent<StepProbe>();
    rb.setVelocity({10, 0, 0});
    frames(1);  // the probe starts in its first frame; no fixed step yet
    steps(3);
    ASSERT_EQ(probe.seen.size(), 3u);
    // 0, 0.2 and 0.4 mean the callback runs before the step is simulated; the other order would
    // give 0.2, 0.4 and 0.6.
    EXPECT_NEAR(probe.seen[0], 0.0f, 1e-5f);
    EXPECT_NEAR(probe.seen[1], 0.2f, 1e-5f);
    EXPECT_NEAR(probe.seen[2], 0.4f, 1e-5f);
}

// ---------------------------------------------------------------- velocity

TEST_F(RigidbodyTest, VelocityIsReadBackAsSetAndMovesTheBody) {
    Rigidbody& rb = floating("Ball", {1, 2, 3});
    rb.setVelocity({3, -4, 5});
    // Read before any step, so the setter itself has to update what the getter returns.
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(3, -4, 5), 1e-6f);
    steps(1);
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(1 + 3 * STEP, 2 - 4 * STEP, 3 + 5 * STEP), 1e-5f);
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(3, -4, 5), 1e-5f);
}

TEST_F(RigidbodyTest, SettingTheVelocityReplacesItAndDoesNotAdd) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setVelocity({5, 0, 0});
    steps(5);
    glm::vec3 before = rb.transform().position();
    rb.setVelocity({0, 0, 3});
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(0, 0, 3), 1e-6f);
    steps(1);
    // Had the old 5 along x been kept, this step would have moved the body another 0.1.
    EXPECT_NEAR(rb.transform().position().x, before.x, 1e-5f);
    EXPECT_NEAR(rb.transform().position().z, before.z + 3 * STEP, 1e-5f);
}

TEST_F(RigidbodyTest, AThrowReplacesTheVelocityOfABodyRestingOnTheFloor) {
    floorAt(0.0f);
    // Half the disc's height of 0.5, so it starts standing on the floor and not falling onto it.
    GameObject& go = object("Group", {0, 0.25f, 0});
    auto& disc = go.addComponent<CylinderCollider>();
    disc.setHeight(0.5f);
    disc.setRadius(1.5f);
    Rigidbody& rb = body(go);
    steps(100);
    ASSERT_LT(glm::length(rb.velocity()), 0.01f);
    rb.setVelocity({100, 0, 0});  // the player's throw: aim x factor, replaced
    EXPECT_FLOAT_EQ(rb.velocity().x, 100.0f);
    steps(1);
    // One step at 100 covers 2 units; the limit of 1.5 leaves room for friction from the floor.
    EXPECT_GT(rb.transform().position().x, 1.5f);
}

TEST_F(RigidbodyTest, AngularVelocityIsReadBackAsSet) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setAngularVelocity({0, 2, 0});
    EXPECT_VEC_NEAR(rb.angularVelocity(), glm::vec3(0, 2, 0), 1e-6f);
    steps(25);  // 0.5 s at 2 rad/s: one radian about y
    float angle = glm::angle(rb.transform().rotation());
    EXPECT_NEAR(angle, 1.0f, 1e-3f);
}

// ---------------------------------------------------------------- forces

struct ForceCase {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores, and must be unique within the table.
    const char* name;
    ForceMode mode;
    float at_once;     // speed right after the call
    float after_step;  // speed after one step
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A push of 10 along x on a body of mass 2, for every mode.
TEST_P(ForceModes, ChangeTheVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    Rigidbody& rb = floating("Ball", {0, 0, 0}, 2.0f);
    rb.addForce({10, 0, 0}, c.mode);
    // Force and Acceleration wait for the step, so the speed is still 0 here; Impulse and
    // VelocityChange show at once.
    EXPECT_NEAR(rb.velocity().x, c.at_once, 1e-5f);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.after_step, 1e-5f);
    // A force lasts one step; nothing more is added afterwards.
    steps(3);
    EXPECT_NEAR(rb.velocity().x, c.after_step, 1e-5f);
}

// With a push of 10 on mass 2, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2,
// since it leaves mass out. Impulse gives 10 / 2 = 5, and VelocityChange the full 10.
INSTANTIATE_TEST_SUITE_P(Rigidbody, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 10.0f / 2.0f * STEP},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 10.0f * STEP},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, TheDefaultForceModeIsForceAndForcesAddUp) {
    Rigidbody& rb = floating("Ball", {0, 0, 0}, 1.0f);
    rb.addForce({10, 0, 0});
    rb.addForce({0, 0, 5});
    steps(1);
    // Both calls are gathered until the step and then applied together: 0.2 along x and 0.1 along
    // z for mass 1.
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(10 * STEP, 0, 5 * STEP), 1e-5f);
}

TEST_F(RigidbodyTest, AForceAddedEveryFixedUpdateAcceleratesSteadily) {
    class Pusher : public Component {
        BL_COMPONENT(Pusher)
    public:
        void fixedUpdate() override { getComponent<Rigidbody>()->addForce({4, 0, 0}); }
    };
    Rigidbody& rb = floating("Ball", {0, 0, 0}, 2.0f);
    rb.gameObject().addComponent<Pusher>();
    // One frame of 1/60 s is shorter than a fixed step, so the component starts without having
    // pushed yet.
    frames(1);  // started
    steps(50);  // one second of 2 units/s^2
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-3f);
}

struct TorqueCase {
    const char* name;
    ForceMode mode;
    // Spin about y in radians per second after one step.
    float after_step;
};

class TorqueModes : public PhysicsTest, public ::testing::WithParamInterface<TorqueCase> {};

// A ball of mass 2 and radius 0.5 has inertia 2/5 m r^2 = 0.2 about every axis; a twist of 1 about y.
TEST_P(TorqueModes, ChangeTheSpinAsTheModeSays) {
    const TorqueCase& c = GetParam();
    Rigidbody& rb = floating("Ball", {0, 0, 0}, 2.0f);
    rb.addTorque({0, 1, 0}, c.mode);
    steps(1);
    EXPECT_VEC_NEAR(rb.angularVelocity(), glm::vec3(0, c.after_step, 0), 1e-4f);
}

// With inertia 0.2 and a twist of 1, Force gives 1 / 0.2 * 0.02 = 0.1 and Impulse 1 / 0.2 = 5. The
// other two leave inertia out: 0.02 and 1.
INSTANTIATE_TEST_SUITE_P(Rigidbody, TorqueModes,
                         ::testing::Values(TorqueCase{"Force", ForceMode::Force, 1.0f / 0.2f * STEP},
                                           TorqueCase{"Acceleration", ForceMode::Acceleration, 1.0f * STEP},
                                           TorqueCase{"Impulse", ForceMode::Impulse, 1.0f / 0.2f},
                                           TorqueCase{"VelocityChange", ForceMode::VelocityChange, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- mass

TEST_F(RigidbodyTest, MassMustBePositive) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    // NaN is in the list because it compares false with everything, so a plain "mass <= 0" check
    // would let it through.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        try {
            rb.setMass(bad);
            FAIL() << "mass " << bad << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("[Rigidbody::setMass]", 0), 0u) << e.what();
        }
    }
    // A refused value must leave the earlier mass in place.
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
}

TEST_F(RigidbodyTest, AnImpulseMovesAHeavierBodyLess) {
    Rigidbody& light = floating("Light", {0, 0, 0}, 1.0f);
    Rigidbody& heavy = floating("Heavy", {0, 10, 0}, 4.0f);
    light.addForce({8, 0, 0}, ForceMode::Impulse);
    heavy.addForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(light.velocity().x, 8.0f, 1e-5f);
    EXPECT_NEAR(heavy.velocity().x, 2.0f, 1e-5f);
    heavy.setMass(8.0f);  // a change applies to what comes next
    heavy.addForce({8, 0, 0}, ForceMode::Impulse);
    // The speed of 2 from the first impulse stays, and the second adds 8 / 8 = 1. Changing the
    // mass does not rescale the velocity a body already has.
    EXPECT_NEAR(heavy.velocity().x, 3.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AnElasticHitSharesSpeedByMass) {
    auto bouncy = PhysicMaterial::create("Bouncy", 0.0f, 1.0f);
    Rigidbody& heavy = floating("Heavy", {0, 0, 0}, 3.0f);
    // The centres are 3 apart and the radii add up to 1, so the gap of 2 closes in about 10 steps
    // at speed 10. The rest of the 30 steps run after the hit.
    Rigidbody& light = floating("Light", {3, 0, 0}, 1.0f);
    heavy.getComponent<SphereCollider>()->setSharedMaterial(bouncy);
    light.getComponent<SphereCollider>()->setSharedMaterial(bouncy);
    heavy.setVelocity({10, 0, 0});
    steps(30);
    // Momentum is kept; an elastic hit of 3 on 1 leaves speeds of v/2 and 3v/2.
    float momentum = 3.0f * heavy.velocity().x + 1.0f * light.velocity().x;
    // The starting momentum is 3 * 10 = 30. The elastic formulas give (3 - 1) / 4 * 10 = 5 for the
    // heavy ball and 2 * 3 / 4 * 10 = 15 for the light one.
    EXPECT_NEAR(momentum, 30.0f, 0.3f);
    EXPECT_NEAR(heavy.velocity().x, 5.0f, 0.3f);
    EXPECT_NEAR(light.velocity().x, 15.0f, 0.3f);
}

// ---------------------------------------------------------------- drag

TEST_F(RigidbodyTest, DragKeepsOneMinusDragTimesStepOfTheSpeedEachStep) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setDrag(1.0f);
    rb.setVelocity({10, 0, 0});
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 10.0f * (1.0f - STEP), 1e-4f);
    steps(9);
    // 10 * 0.98^10 is 8.171, while exponential decay over the same 0.2 s would leave 8.187. The
    // tolerance tells the two apart, so the drag formula cannot be swapped unnoticed.
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f - STEP, 10.0f), 1e-3f);
}

TEST_F(RigidbodyTest, DragAboveOneOverTheStepStopsTheBodyAtOnce) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    // 1 - 100 * 0.02 is -1, which would send the body backwards at full speed; the factor has to
    // stop at 0.
    rb.setDrag(100.0f);
    rb.setVelocity({10, 0, 0});
    steps(1);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DragFollowsAChangedFixedStep) {
    Time::setFixedDeltaTime(0.01f);
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setDrag(2.0f);
    rb.setVelocity({10, 0, 0});
    steps(1);
    // 9.8 with the 0.01 step. Drag still worked out for 0.02 would give 9.6.
    EXPECT_NEAR(rb.velocity().x, 10.0f * (1.0f - 2.0f * 0.01f), 1e-4f);
}

TEST_F(RigidbodyTest, AngularDragSlowsTheSpin) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setAngularDrag(2.0f);
    rb.setAngularVelocity({0, 10, 0});
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().y, 10.0f * (1.0f - 2.0f * STEP), 1e-3f);
}

TEST_F(RigidbodyTest, NegativeDragIsRefused) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    EXPECT_THROW(rb.setDrag(-0.1f), std::invalid_argument);
    EXPECT_THROW(rb.setAngularDrag(-0.1f), std::invalid_argument);
    // The rejected call must not have stored its value.
    EXPECT_FLOAT_EQ(rb.drag(), 0.0f);
}

// ---------------------------------------------------------------- axis locks

TEST_F(RigidbodyTest, AFrozenHeightIgnoresGravityButTheOtherAxesMove) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.setConstraints(RigidbodyConstraints::FreezePositionY);
    // The upward 7 is on the locked axis and must be dropped, along with gravity's pull, while the
    // 2 along x carries on for one second.
    rb.setVelocity({2, 7, 0});
    steps(50);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    EXPECT_NEAR(rb.transform().position().x, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, FrozenXAndZKeepABodyFromSlidingDownASlope) {
    GameObject& slope = object("Slope", {0, 0, 0});
    // A positive turn about z raises the +x side, so a free ball slides towards -x.
    slope.transform().setEulerAngles({0, 0, 30});
    box(slope, {20, 1, 20});
    auto ice = PhysicMaterial::create("Ice", 0.0f, 0.0f);
    slope.getComponent<BoxCollider>()->setSharedMaterial(ice);
    Rigidbody& held = ball("Held", {1, 3, 0});
    held.setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
    held.getComponent<SphereCollider>()->setSharedMaterial(ice);
    Rigidbody& free = ball("Free", {1, 3, 5});
    free.getComponent<SphereCollider>()->setSharedMaterial(ice);
    steps(100);
    // Exact equality: the slope pushes the ball sideways through the contact, and a locked axis
    // may not drift even slightly.
    EXPECT_FLOAT_EQ(held.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(held.transform().position().z, 0.0f);
    EXPECT_LT(free.transform().position().x, 0.0f);  // slid down the icy slope
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    rb.setAngularVelocity({1, 2, 3});
    // The locks filter the value as it is set, before any step. The impulse that follows acts on
    // the two locked axes and must change nothing.
    EXPECT_VEC_NEAR(rb.angularVelocity(), glm::vec3(0, 2, 0), 1e-6f);
    rb.addTorque({5, 0, 5}, ForceMode::Impulse);
    steps(10);
    EXPECT_VEC_NEAR(rb.angularVelocity(), glm::vec3(0, 2, 0), 1e-4f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsATiltedBoxFromTipping) {
    floorAt(0.0f);
    glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    GameObject& held = object("Held", {0, 1.5f, 0});
    held.transform().setRotation(tilt);
    box(held);
    body(held).setConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject& free = object("Free", {5, 1.5f, 0});
    free.transform().setRotation(tilt);
    box(free);
    body(free);
    steps(150);
    // The absolute value is needed because q and -q are the same rotation. The dot product is the
    // cosine of half the angle between the two: 0.99999 allows about half a degree, and 0.999
    // about five, while falling flat takes 30.
    EXPECT_GT(std::abs(glm::dot(held.transform().rotation(), tilt)), 0.99999f);
    // The free one fell flat onto a face.
    EXPECT_LT(std::abs(glm::dot(free.transform().rotation(), tilt)), 0.999f);
}

TEST_F(RigidbodyTest, ConstraintsChangedAtRunTimeApplyAtOnce) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    steps(10);
    // The ball is already falling, so locking must also stop the speed it has gained.
    rb.setConstraints(RigidbodyConstraints::FreezeAll);
    float y = rb.transform().position().y;
    steps(10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, y);
    rb.setConstraints(RigidbodyConstraints::None);
    rb.wakeUp();
    steps(10);
    EXPECT_LT(rb.transform().position().y, y);
}

// ---------------------------------------------------------------- gravity

TEST_F(RigidbodyTest, WithoutGravityABodyFloats) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.setUseGravity(false);
    steps(50);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    // No wakeUp here: after a second at rest, turning gravity on has to be enough to start the
    // fall.
    rb.setUseGravity(true);
    steps(5);
    EXPECT_LT(rb.transform().position().y, 5.0f);
}

TEST_F(RigidbodyTest, TheWorldsGravityCanBeChanged) {
    Rigidbody& rb = floating("Ball", {0, 0, 0});
    rb.setUseGravity(true);
    EXPECT_VEC_NEAR(Physics::gravity(), glm::vec3(0, -9.81f, 0), 1e-6f);
    // Sideways gravity shows that the direction is taken over as well as the size: 2 along x after
    // one second, and nothing left of the default along y.
    Physics::setGravity({2, 0, 0});
    steps(50);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
}

// ---------------------------------------------------------------- kinematic

TEST_F(RigidbodyTest, AKinematicBodyIgnoresGravityAndForces) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.setIsKinematic(true);
    // VelocityChange is the mode that would otherwise act at once and regardless of mass, so it is
    // a strict test of ignoring forces.
    rb.addForce({100, 0, 0}, ForceMode::VelocityChange);
    steps(50);
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(0, 5, 0), 1e-6f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndPushesWhatItMeets) {
    floorAt(0.0f);
    GameObject& paddle = object("Paddle", {-3, 1, 0});
    box(paddle, {1, 2, 4});
    body(paddle).setIsKinematic(true);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    body(crate);
    steps(20);
    ASSERT_NEAR(crate.transform().position().x, 0.0f, 1e-3f);
    for (int i = 0; i < 50; ++i) {
        // 0.1 per step is a speed of 5, made by moving the transform and not the body. After 50
        // steps the paddle has gone from -3 to 2.
        paddle.transform().translate({0.1f, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(paddle.transform().position().x, 2.0f, 1e-4f);  // its path is its own
    // The paddle's front face ends at 2.5, and a crate wholly ahead of it has its centre near 3;
    // 2.4 leaves some slack.
    EXPECT_GT(crate.transform().position().x, 2.4f);            // pushed ahead of it
}

TEST_F(RigidbodyTest, MovePositionBringsAKinematicBodyThereInOneStep) {
    Rigidbody& rb = ball("Lift", {0, 0, 0});
    rb.setIsKinematic(true);
    rb.movePosition({0, 1, 0});
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(0, 0, 0), 1e-6f);  // not before the step
    steps(1);
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(0, 1, 0), 1e-6f);
    // Moving 1 unit in a step of 0.02 s reads as a speed of 50. A plain teleport would report no
    // such speed.
    EXPECT_VEC_NEAR(rb.velocity(), glm::vec3(0, 1.0f / STEP, 0), 1e-2f);  // it travelled there
    rb.moveRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    steps(1);
    EXPECT_NEAR(glm::angle(rb.transform().rotation()), 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, AKinematicLiftCarriesABodyUp) {
    GameObject& lift = object("Lift", {0, -0.5f, 0});
    box(lift, {4, 1, 4});
    Rigidbody& platform = body(lift);
    platform.setIsKinematic(true);
    Rigidbody& crate = ball("Crate", {0, 0.5f, 0});
    // Lets the ball settle on the platform before it starts to move.
    steps(30);
    for (int i = 1; i <= 50; ++i) {
        platform.movePosition({0, -0.5f + 0.04f * i, 0});
        steps(1);
    }
    // The platform rises 50 * 0.04 = 2, which brings its top from 0 to 2, and the ball's centre is
    // 0.5 above that.
    EXPECT_NEAR(crate.transform().position().y, 2.5f, 0.05f);
}

TEST_F(RigidbodyTest, TurningKinematicOnAndOffAtRunTime) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.setIsKinematic(true);
    steps(10);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    rb.setIsKinematic(false);
    steps(10);
    // Ten steps of free fall drop the ball about 0.22, to 4.78.
    EXPECT_LT(rb.transform().position().y, 4.9f);
    rb.setIsKinematic(true);
    float y = rb.transform().position().y;
    steps(10);
    // Going kinematic in mid-fall must discard the falling motion, so the height stays exactly
    // where it was.
    EXPECT_FLOAT_EQ(rb.transform().position().y, y);
}

// ---------------------------------------------------------------- placement and sleep

TEST_F(RigidbodyTest, SettingThePositionTeleportsAtOnce) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    steps(5);
    rb.setPosition({10, 20, 30});
    // The transform and the body's own position are both checked with no step between, since a
    // teleport has to update the two together.
    EXPECT_VEC_NEAR(rb.transform().position(), glm::vec3(10, 20, 30), 1e-6f);
    EXPECT_VEC_NEAR(rb.position(), glm::vec3(10, 20, 30), 1e-5f);
    rb.setRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
    EXPECT_NEAR(glm::angle(rb.transform().rotation()), 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyTeleportsIt) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    steps(5);
    glm::vec3 v = rb.velocity();
    rb.transform().setPosition({7, 50, 0});
    steps(1);
    EXPECT_NEAR(rb.transform().position().x, 7.0f, 1e-5f);
    // The velocity survives the move: about -0.98 after five steps, plus one more step of gravity,
    // gives a drop of some 0.024 from the new height.
    EXPECT_NEAR(rb.transform().position().y, 50.0f + (v.y - GRAVITY * STEP) * STEP, 1e-4f);
}

TEST_F(RigidbodyTest, ARestingBodyFallsAsleepAndAVelocityWakesIt) {
    floorAt(0.0f);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    // 500 steps are an upper bound of ten seconds; the loop ends as soon as the body sleeps.
    EXPECT_TRUE(stepUntil([&] { return rb.isSleeping(); }, 500));
    rb.setVelocity({1, 0, 0});
    EXPECT_FALSE(rb.isSleeping());
    steps(1);
    EXPECT_GT(rb.transform().position().x, 0.0f);
}

TEST_F(RigidbodyTest, SleepAndWakeUpOnRequest) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    steps(10);
    // A body put to sleep in mid-air hangs there, as gravity is not applied until something wakes
    // it.
    EXPECT_FLOAT_EQ(rb.transform().position().y, 5.0f);
    rb.wakeUp();
    steps(10);
    EXPECT_LT(rb.transform().position().y, 5.0f);
}

TEST_F(RigidbodyTest, ASleepingBodyFallsWhenTheFloorUnderItGoes) {
    GameObject& floor = floorAt(0.0f);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    ASSERT_TRUE(stepUntil([&] { return rb.isSleeping(); }, 500));
    // The floor is deactivated, not destroyed, and the ball gets no call of its own: losing its
    // support must wake it. In 20 steps it falls about 0.82, well below 0.
    floor.setActive(false);
    steps(20);
    EXPECT_LT(rb.transform().position().y, 0.0f);
}

TEST_F(RigidbodyTest, ASleepingBodyWakesWhenAStaticColliderAppearsInIt) {
    floorAt(0.0f);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    ASSERT_TRUE(stepUntil([&] { return rb.isSleeping(); }, 500));
    // The wall covers x from 0.1 to 1.1 and the ball reaches 0.5, so they overlap by 0.4 from the
    // start and the ball has to be pushed towards -x.
    GameObject& wall = object("Wall", {0.6f, 0.5f, 0});
    box(wall, {1, 1, 4});
    steps(30);
    EXPECT_LT(rb.transform().position().x, -0.1f);  // pushed out
}

// ---------------------------------------------------------------- copies

TEST_F(RigidbodyTest, ACopyKeepsTheSettingsAndStartsAtRest) {
    GameObject& tmpl = GameObject::createTemplate("Group");
    tmpl.addComponent<SphereCollider>();
    auto& rb = tmpl.addComponent<Rigidbody>();
    rb.setMass(3.0f);
    rb.setDrag(0.5f);
    rb.setAngularDrag(0.25f);
    rb.setUseGravity(false);
    rb.setConstraints(RigidbodyConstraints::FreezePositionY);
    rb.setCollisionDetectionMode(CollisionDetectionMode::Discrete);
    // glm's quaternion constructor takes w first, so this is no rotation.
    GameObject& copy = instantiate(tmpl, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
    auto* c = copy.getComponent<Rigidbody>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->mass(), 3.0f);
    EXPECT_FLOAT_EQ(c->drag(), 0.5f);
    EXPECT_FLOAT_EQ(c->angularDrag(), 0.25f);
    EXPECT_FALSE(c->useGravity());
    EXPECT_EQ(c->constraints(), RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(c->collisionDetectionMode(), CollisionDetectionMode::Discrete);
    c->setVelocity({1, 0, 0});
    // Each step keeps 1 - 0.5 * 0.02 = 0.99 of the speed, and drag acts before the move, so the
    // sum starts at 0.99 and not at 1. The distance comes to about 0.78.
    steps(50);
    // Drag 0.5 keeps 0.99 of the speed per step: x = dt * sum(0.99^k, k = 1..50).
    EXPECT_NEAR(copy.transform().position().x, STEP * 0.99f * (1.0f - std::pow(0.99f, 50.0f)) / 0.01f, 1e-3f);
    // Gravity is off and the height is locked in the copy, so it stays exactly at the height it
    // was instantiated at.
    EXPECT_FLOAT_EQ(copy.transform().position().y, 2.0f);
}
