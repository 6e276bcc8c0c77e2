/*
 * Checks emission, ageing, state changes, shapes, seeding and activation of a particle system by
 * counting live particles and reading their fields. A test usually builds its system through
 * makeSystem(), adjusts the settings and then drives it in one of two ways. simulate() advances
 * that one system by a given time in a single call, while seconds() and frames() run the world's
 * clock and so depend on the time scale. The long lifetime set by makeSystem() makes the particle
 * count equal the number emitted, unless a test shortens it, clears the system or reaches the cap.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "tests/support/WorldFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::WorldTest {
protected:
    // A system made in code on an inactive object, so the test sets it up before it plays.
    ParticleSystem& makeSystem(const char* name = "effect") {
        GameObject& go = GameObject::create(name);
        // playOnAwake is on by default and acts when the object becomes active, so the object has
        // to be inactive before the component is added.
        go.setActive(false);
        ParticleSystem& ps = go.addComponent<ParticleSystem>();
        ps.main().playOnAwake = false;
        ps.main().startLifetime = 100.0f;  // long enough that nothing dies unless a test wants it
        ps.emission().rateOverTime = 0.0f;
        // With playOnAwake already off, activation leaves the system idle until the test calls
        // play() or emit().
        go.setActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsOnTheGameClock) {
    ParticleSystem& ps = makeSystem();
    // Twelve a second is one particle every five frames. Sixty float deltas can add up to slightly
    // less than a second, and then the twelfth is still owed; hence the bounds 11 and 12.
    ps.emission().rateOverTime = 12.0f;
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    seconds(1.0);
    // 60 frames of 1/60 s; the owed fraction carries over, so nothing is lost to rounding but the last part.
    EXPECT_GE(ps.particleCount(), 11);
    EXPECT_LE(ps.particleCount(), 12);

    Time::setTimeScale(0.0f);  // a paused game pauses its effects
    seconds(1.0);
    EXPECT_LE(ps.particleCount(), 12);
    EXPECT_GE(ps.particleCount(), 11);
    Time::setTimeScale(1.0f);

    // On unscaled time the zero scale no longer matters: another second brings 11 or 12 more, so
    // at least 22 in total.
    ps.main().useUnscaledTime = true;
    Time::setTimeScale(0.0f);
    seconds(1.0);
    EXPECT_GE(ps.particleCount(), 22);
}

TEST_F(ParticleSystemTest, OneShotStopsEmittingAtItsEndAndStaysPlayingWhileParticlesLive) {
    ParticleSystem& ps = makeSystem();
    ps.main().loop = false;
    ps.main().duration = 1.0f;
    ps.main().startLifetime = 0.5f;
    ps.emission().rateOverTime = 8.0f;
    ps.emission().bursts = {{0.0f, 5}};
    ps.play();
    ps.simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 5 + 2);  // the burst at 0 and a quarter second of rate

    // New particles count as born at the end of the step, with age 0. If they were aged from their
    // place inside it, the one due at 0.375 s would be 0.625 s old by now, past its lifetime of
    // 0.5 s.
    ps.simulate(0.75f);  // the first seven die; the cycle's last 0.75 s brings six more
    EXPECT_EQ(ps.particleCount(), 6);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // the last ones are still alive
    ps.simulate(0.25f);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 6);
    // The six reach age 0.5, which equals their lifetime and is enough to die. With emission over
    // and no particle left, the system goes from playing to stopped without a call to stop().
    ps.simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleSystemTest, LoopingSystemRepeatsItsBurstsEveryCycle) {
    ParticleSystem& ps = makeSystem();
    ps.main().duration = 1.0f;
    ps.emission().bursts = {{0.0f, 3}, {0.5f, 1}};
    ps.play();
    // One call spans almost three cycles, so the bursts of each cycle passed must be fired: 3 x 3
    // + 3 x 1 = 12. time() counts within the cycle, 2.75 - 2 = 0.75.
    ps.simulate(2.75f);  // cycles start at 0, 1 and 2; the half-way bursts at 0.5, 1.5 and 2.5
    EXPECT_EQ(ps.particleCount(), 3 * 3 + 3);
    EXPECT_NEAR(ps.time(), 0.75f, 1e-5f);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, StopPauseAndPlay) {
    ParticleSystem& ps = makeSystem();
    ps.emission().rateOverTime = 10.0f;
    ps.play();
    ps.simulate(1.0f);
    ASSERT_EQ(ps.particleCount(), 10);

    ps.pause();
    EXPECT_TRUE(ps.isPaused());
    EXPECT_FALSE(ps.isPlaying());
    // Copied by value, because particles() shows the live data and the later comparisons need the
    // old position.
    const glm::vec3 frozen = ps.particles()[0].position;
    ps.simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_EQ(ps.particles()[0].position, frozen);
    ps.play();  // onwards from where it paused
    EXPECT_NEAR(ps.time(), 1.0f, 1e-5f);
    ps.simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 15);

    ps.stop();  // emission ends at once, living particles go on
    EXPECT_FALSE(ps.isPlaying());
    ps.simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 15);
    EXPECT_NE(ps.particles()[0].position, frozen);
    EXPECT_TRUE(ps.isAlive());

    // After a stop, play() begins at time 0 again; after the pause above it kept its 1.0.
    ps.play();  // from the start again
    EXPECT_FLOAT_EQ(ps.time(), 0.0f);
    ps.play();  // playing already: nothing changes
    ps.stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleSystemTest, StartDelayAndTheParticleCap) {
    ParticleSystem& ps = makeSystem();
    ps.main().startDelay = 0.5f;
    ps.main().maxParticles = 7;
    ps.emission().rateOverTime = 10.0f;
    ps.play();
    // The delay uses up this whole step. time() starts counting only when the delay is over, so it
    // still reads 0.
    ps.simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FLOAT_EQ(ps.time(), 0.0f);
    // A quarter second at 10 a second owes 2.5 particles, and only whole ones appear. That leaves
    // room for five under the cap of 7, so 15 of the 20 requested next are dropped.
    ps.simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 2);
    ps.emit(20);  // emit() ignores the state but not the cap
    EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleSystemTest, ParticlesMoveAgeAndChangeColourByTheirSettings) {
    ParticleSystem& ps = makeSystem();
    ps.main().startSpeed = 4.0f;
    ps.main().startLifetime = 2.0f;
    ps.main().startSize = 0.5f;
    ps.main().gravityModifier = 1.0f;
    ps.main().startColor = Color::red();
    ps.main().endColor = Color::blue();
    ps.shape().type = ParticleShapeType::Cone;
    ps.shape().radius = 0.0f;
    ps.shape().angle = 0.0f;  // straight along forward
    // emit() works without play(), and simulate() still moves and ages the particles of a system
    // that is not playing.
    ps.emit(1);
    // This reference follows the particle through the step. It relies on nothing being emitted or
    // dying meanwhile: the particle reaches age 1 of its 2.
    const Particle& p = ps.particles()[0];
    EXPECT_EQ(p.velocity, glm::vec3(0, 0, 4));
    // The second is taken as one step, so y falls by the full 9.81 and not by the 4.905 of exact
    // motion. At half its life the colour is midway between red and blue.
    ps.simulate(1.0f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    EXPECT_NEAR(p.position.z, 4.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, -9.81f, 1e-4f);  // one explicit step: velocity first, then position
    EXPECT_EQ(p.color, Color(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(p.age, 1.0f);
    EXPECT_FLOAT_EQ(p.size, 0.5f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimNewParticles) {
    ParticleSystem& cone = makeSystem("cone");
    cone.shape() = {ParticleShapeType::Cone, 2.0f, 30.0f};
    cone.emit(200);
    // The ratio of sideways to forward speed is the tangent of the tilt, so a 30 degree cone
    // allows about 0.577.
    const float maxTilt = std::tan(30.0f * Mathf::DEG2RAD) + 1e-4f;
    for (const Particle& p : cone.particles()) {
        EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);  // on the base disc
        EXPECT_LE(glm::length(glm::vec2(p.position)), 2.0f + 1e-4f);
        EXPECT_GT(p.velocity.z, 0.0f);
        EXPECT_LE(glm::length(glm::vec2(p.velocity)) / p.velocity.z, maxTilt);
    }

    ParticleSystem& sphere = makeSystem("sphere");
    sphere.shape() = {ParticleShapeType::Sphere, 1.5f, 0.0f};
    sphere.emit(200);
    int backwards = 0;
    for (const Particle& p : sphere.particles()) {
        EXPECT_LE(glm::length(p.position), 1.5f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), sphere.main().startSpeed, 1e-3f);
        if (p.velocity.z < 0.0f) ++backwards;
    }
    // An even spread sends about 100 of the 200 backwards; the wide limits leave room for chance.
    EXPECT_GT(backwards, 50);  // all round, not just forward
    EXPECT_LT(backwards, 150);
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheObject) {
    ParticleSystem& local = makeSystem("local");
    ParticleSystem& world = makeSystem("world");
    world.main().simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {&local, &world}) {
        // Without speed, and with a point as shape, a particle stays where it was emitted, so only
        // the object's later move can make the two systems differ.
        ps->main().startSpeed = 0.0f;
        ps->shape().type = ParticleShapeType::Point;
        ps->transform().setPosition({5, 0, 0});
        ps->emit(1);
        ps->transform().setPosition({0, 0, 10});
    }
    EXPECT_EQ(local.worldPosition(local.particles()[0]), glm::vec3(0, 0, 10));
    EXPECT_EQ(world.worldPosition(world.particles()[0]), glm::vec3(5, 0, 0));
    // The box surrounds the particle left at x = 5, not the object, which now stands at z = 10.
    const Bounds b = world.bounds();
    EXPECT_EQ(b.center, glm::vec3(5, 0, 0));
    EXPECT_EQ(b.extents, glm::vec3(0.5f));  // half the start size of 1
}

TEST_F(ParticleSystemTest, SameSeedSameEffectOtherSeedAnother) {
    // Each call builds a fresh system, seeds it before play() and returns 0.5 x 20 = 10 positions.
    // The vectors are compared exactly, so a single different draw would show.
    auto positions = [&](std::uint32_t seed) {
        ParticleSystem& ps = makeSystem();
        ps.setRandomSeed(seed);
        ps.shape().type = ParticleShapeType::Sphere;
        ps.emission().rateOverTime = 20.0f;
        ps.play();
        ps.simulate(0.5f);
        std::vector<glm::vec3> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWithTheObjectAndDeactivationClears) {
    GameObject& original = GameObject::createTemplate("vfx");
    ParticleSystem& settings = original.addComponent<ParticleSystem>();
    settings.main().duration = 2.0f;
    settings.emission().rateOverTime = 30.0f;
    settings.emission().bursts = {{0.0f, 4}};

    GameObject& copy = instantiate(original);
    ParticleSystem& ps = *copy.getComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());  // plays on awake by default
    EXPECT_FLOAT_EQ(ps.main().duration, 2.0f);
    ASSERT_EQ(ps.emission().bursts.size(), 1u);
    EXPECT_FALSE(settings.isPlaying());  // the template itself never plays

    // The burst alone gives 4. The rate adds about 1.5 over three frames, so only a lower bound is
    // checked.
    frames(3);
    EXPECT_GE(ps.particleCount(), 4);
    copy.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    // Activating again counts as a new awake: the system plays from time 0, not from where
    // deactivation cut it off.
    copy.setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.time(), 0.0f);
}

}  // namespace
