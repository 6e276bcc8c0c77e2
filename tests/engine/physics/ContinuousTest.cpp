// Continuous collision detection: a throw at the game's top speed (250 units/s) never
// passes a border one unit thick, whatever the angle, the shape or the fixed step.
#include "tests/engine/physics/PhysicsFixture.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>
#include <random>
#include <ostream>
#include <sstream>

using namespace physics_test;

namespace {

constexpr float SPEED = 250.0f;
constexpr float HALF_X = 20.0f;  // inner faces of the borders
constexpr float HALF_Z = 30.0f;
constexpr float THICKNESS = 1.0f;

struct Thrown {
    const char* name;
    std::function<void(GameObject&)> make;
    glm::vec3 scale;
    float reach;  // how far the shape reaches from its centre across the floor
    float lift;   // the centre's height when it rests on the floor
};

void PrintTo(const Thrown& t, std::ostream* os) { *os << t.name; }

const Thrown THROWN[] = {
    // The game's group: a cylinder of radius 0.5 scaled to a disc about 3.6 across.
    {"GroupDisc", [](GameObject& go) { go.addComponent<CylinderCollider>(); }, {3.617f, 0.4f, 3.617f}, 1.8085f, 0.2f},
    {"SmallDisc", [](GameObject& go) { go.addComponent<CylinderCollider>().setHeight(0.2f); }, {1, 1, 1}, 0.5f, 0.1f},
    {"SmallBall", [](GameObject& go) { go.addComponent<SphereCollider>().setRadius(0.2f); }, {1, 1, 1}, 0.2f, 0.2f},
    {"SmallBox", [](GameObject& go) { go.addComponent<BoxCollider>().setSize(glm::vec3(0.4f)); }, {1, 1, 1}, 0.2f * std::sqrt(2.0f), 0.2f},
    {"Capsule", [](GameObject& go) { go.addComponent<CapsuleCollider>().setRadius(0.3f); }, {1, 1, 1}, 0.3f, 1.0f},
};

class Continuous : public PhysicsTest, public ::testing::WithParamInterface<Thrown> {
protected:
    // The land: a floor and four borders one unit thick around [-20, 20] x [-30, 30], standing in the
    // floor as a level's borders do (from 1 below its top to 4 above).
    void buildArena() {
        floorAt(0.0f);
        auto wall = [](const char* name, const glm::vec3& at, const glm::vec3& size) {
            GameObject& go = object(name, at);
            box(go, size);
        };
        wall("East", {HALF_X + THICKNESS / 2, 1.5f, 0}, {THICKNESS, 5, 2 * HALF_Z + 2 * THICKNESS});
        wall("West", {-HALF_X - THICKNESS / 2, 1.5f, 0}, {THICKNESS, 5, 2 * HALF_Z + 2 * THICKNESS});
        wall("North", {0, 1.5f, HALF_Z + THICKNESS / 2}, {2 * HALF_X, 5, THICKNESS});
        wall("South", {0, 1.5f, -HALF_Z - THICKNESS / 2}, {2 * HALF_X, 5, THICKNESS});
    }

    Rigidbody& throwFrom(const Thrown& t, const glm::vec2& from, float degrees, CollisionDetectionMode mode) {
        GameObject& go = object(t.name, {from.x, t.lift, from.y});
        go.transform().setLocalScale(t.scale);
        t.make(go);
        Rigidbody& rb = body(go);
        rb.setCollisionDetectionMode(mode);
        float a = glm::radians(degrees);
        rb.setVelocity({SPEED * std::cos(a), 0, SPEED * std::sin(a)});
        return rb;
    }

    // Steps `count` times; fails (naming the step) as soon as the body's centre is past a border's
    // inner face by more than it can squeeze into the border.
    ::testing::AssertionResult staysInside(Rigidbody& rb, int count) {
        for (int i = 0; i < count; ++i) {
            steps(1);
            glm::vec3 p = rb.transform().position();
            if (std::abs(p.x) > HALF_X + THICKNESS / 2 || std::abs(p.z) > HALF_Z + THICKNESS / 2 || !std::isfinite(p.x))
                return ::testing::AssertionFailure() << "after step " << i + 1 << " the centre is at " << glm::to_string(p);
        }
        return ::testing::AssertionSuccess();
    }
};

// From the middle of the land, every 5 degrees; from 2 units off a border, straight and slanting at it.
TEST_P(Continuous, AThrowAt250NeverPassesABorder) {
    const Thrown& t = GetParam();
    buildArena();
    struct Start {
        glm::vec2 from;
        float degrees;
    };
    std::vector<Start> starts;
    for (int deg = 0; deg < 360; deg += 5) starts.push_back({{0, 0}, static_cast<float>(deg)});
    for (float deg : {0.0f, 10.0f, 30.0f, 45.0f, 60.0f, 80.0f, -45.0f})
        starts.push_back({{HALF_X - t.reach - 2.0f, 0}, deg});  // the first step would already reach the border
    starts.push_back({{HALF_X - t.reach - 2.0f, HALF_Z - t.reach - 2.0f}, 45.0f});  // into the corner
    for (const Start& s : starts) {
        Rigidbody& rb = throwFrom(t, s.from, s.degrees, CollisionDetectionMode::Continuous);
        EXPECT_TRUE(staysInside(rb, 150)) << t.name << " thrown from " << glm::to_string(s.from) << " at " << s.degrees << " degrees";
        destroyImmediate(rb.gameObject());
    }
}

TEST_P(Continuous, HoldsAtSixtyStepsASecondToo) {
    Time::setFixedDeltaTime(1.0f / 60.0f);
    const Thrown& t = GetParam();
    buildArena();
    for (int deg = 2; deg < 360; deg += 15) {
        Rigidbody& rb = throwFrom(t, {3, -4}, static_cast<float>(deg), CollisionDetectionMode::Continuous);
        EXPECT_TRUE(staysInside(rb, 180)) << t.name << " at " << deg << " degrees";
        destroyImmediate(rb.gameObject());
    }
}

// Thrown from anywhere on the land in any direction: 200 throws, the same ones every run.
TEST_P(Continuous, RandomThrowsFromAnywhereStayInside) {
    const Thrown& t = GetParam();
    buildArena();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int k = 0; k < 200; ++k) {
        glm::vec2 from{unit(random) * (HALF_X - t.reach - 0.1f), unit(random) * (HALF_Z - t.reach - 0.1f)};
        float degrees = (unit(random) + 1.0f) * 180.0f;
        Rigidbody& rb = throwFrom(t, from, degrees, CollisionDetectionMode::Continuous);
        EXPECT_TRUE(staysInside(rb, 150)) << t.name << " thrown from " << glm::to_string(from) << " at " << degrees << " degrees";
        destroyImmediate(rb.gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Continuous, ::testing::ValuesIn(THROWN), [](const auto& info) { return std::string(info.param.name); });

class ContinuousTest : public Continuous {};

TEST_F(ContinuousTest, BodiesAreContinuousUnlessToldOtherwise) {
    GameObject& go = GameObject::create("Group");
    EXPECT_EQ(go.addComponent<Rigidbody>().collisionDetectionMode(), CollisionDetectionMode::Continuous);
}

// The check above would see a tunnel: a small ball without continuous detection goes through.
TEST_F(ContinuousTest, WithoutItASmallFastBallTunnels) {
    buildArena();
    Rigidbody& rb = throwFrom(THROWN[2], {11.5f, 0}, 0.0f, CollisionDetectionMode::Discrete);  // steps land on 16.5, 21.5
    EXPECT_FALSE(staysInside(rb, 20));
}

// Knocked at full speed into a resting group, a thrown group stops at it and passes its push on.
TEST_F(ContinuousTest, AThrowHitsAGroupInItsWayInsteadOfPassingIt) {
    buildArena();
    const Thrown& disc = THROWN[0];
    GameObject& resting = object("Resting", {10, disc.lift, 0});
    resting.transform().setLocalScale(disc.scale);
    disc.make(resting);
    Rigidbody& target = body(resting);
    Rigidbody& rb = throwFrom(disc, {0, 0}, 0.0f, CollisionDetectionMode::Continuous);
    steps(1);  // 5 units on: not yet touching, too close to miss next time
    steps(1);
    EXPECT_LT(rb.transform().position().x, target.transform().position().x - 2 * disc.reach + 0.1f);
    EXPECT_GT(target.velocity().x, 50.0f);
}

// A slow body on the floor is not held back by the sweeps: it slides the way it would without them.
TEST_F(ContinuousTest, ASlidingDiscIsNotStoppedByTheFloorUnderIt) {
    buildArena();
    auto ice = std::make_shared<PhysicMaterial>(0.0f, 0.0f, PhysicMaterialCombine::Minimum);
    Rigidbody& fast = throwFrom(THROWN[0], {-15, -10}, 0.0f, CollisionDetectionMode::Continuous);
    fast.getComponent<Collider>()->setSharedMaterial(ice);
    fast.setVelocity({100, 0, 0});
    steps(10);  // 20 units
    EXPECT_NEAR(fast.transform().position().x, 5.0f, 0.05f);
    EXPECT_NEAR(fast.velocity().x, 100.0f, 0.5f);
}

}  // namespace
