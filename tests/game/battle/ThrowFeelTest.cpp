// How a throw looks and feels: the landing marker's prediction against the physics, the hop that only
// the characters make, and the dark edge that follows an aim line.
#include "tests/game/battle/BattleLand.h"

#include "game/battle/AppConstants.h"
#include "game/battle/CharacterController.h"
#include "game/battle/feel/AimOutline.h"
#include "game/battle/feel/CameraShake.h"
#include "game/battle/feel/GroupFeel.h"
#include "game/battle/feel/ThrowPrediction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace battle_test {
namespace {

// The marker's parking place. Tests compare with it by ==, so a hidden marker has to stand at
// exactly this point and not merely far away.
constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};
// At a step of 0.02 this drag keeps 1 - 2.5 * 0.02 = 0.95 of the velocity each step.
constexpr float GAME_DRAG = 2.5f;  // the shipped groups' drag

// ---------------------------------------------------------------------------------------------- prediction

struct PredictionCase {
    // A row of the table below. The distance and steps fields are read only when rests is true; a
    // throw that never rests has neither.
    const char* name;
    float speed;
    float drag;
    float step;
    bool rests;
    float distance;  // from the start, when it rests
    int steps;
};

class RestPrediction : public testing::TestWithParam<PredictionCase> {};

TEST_P(RestPrediction, FollowsTheDampedSteps) {
    const PredictionCase& c = GetParam();
    const glm::vec3 start(1.0f, 2.0f, 3.0f);
    // The vector has length 5, so the direction is (0.6, 0, -0.8). A slanted throw shows up an
    // error in either axis.
    const glm::vec3 direction = glm::normalize(glm::vec3(3.0f, 0.0f, -4.0f));
    // The last argument is the rest speed: the prediction ends at the first step whose speed is
    // below 10.
    const auto rest = feel::predictRest(start, direction * c.speed, c.drag, c.step, 10.0f);
    ASSERT_EQ(rest.has_value(), c.rests);
    // A throw without drag has no rest point, so nothing is left to compare.
    if (!rest) return;
    EXPECT_EQ(rest->steps, c.steps);
    EXPECT_NEAR(glm::distance(rest->point, start), c.distance, 1e-3f);
    // The tiny push along the direction keeps normalize from dividing by zero when the throw ends
    // where it began. In those cases this line passes by construction, and the distance check
    // above does the work.
    EXPECT_NEAR(glm::dot(glm::normalize(rest->point - start + direction * 1e-6f), direction), 1.0f, 1e-4f) << "along the throw";
}

// Distances by the geometric series: each step keeps k = 1 - drag * step and moves by what is kept,
// so n steps cover v * step * (k + k^2 + ... + k^n).
float series(float v, float k, float step, int n) { return v * step * k * (1.0f - std::pow(k, static_cast<float>(n))) / (1.0f - k); }

INSTANTIATE_TEST_SUITE_P(
    Throws, RestPrediction,
    testing::Values(
        // 100 * 0.95^n < 10 first at n = 45.
        PredictionCase{"HundredAtTheGamesDrag", 100.0f, 2.5f, 0.02f, true, series(100.0f, 0.95f, 0.02f, 45), 45},
        // 250 * 0.95^n < 10 first at n = 63.
        PredictionCase{"FullPull", 250.0f, 2.5f, 0.02f, true, series(250.0f, 0.95f, 0.02f, 63), 63},
        PredictionCase{"AlreadySlowStaysPut", 9.5f, 2.5f, 0.02f, true, 0.0f, 0},
        // Exactly the rest speed still counts as moving: one step to get below it.
        PredictionCase{"AtTheRestSpeed", 10.0f, 2.5f, 0.02f, true, 10.0f * 0.95f * 0.02f, 1},
        PredictionCase{"NoDragNeverRests", 50.0f, 0.0f, 0.02f, false, 0.0f, 0},
        // A drag that eats the whole velocity in one step: it stops where it is.
        PredictionCase{"DragAboveOneStep", 80.0f, 60.0f, 0.02f, true, 0.0f, 1}),
    [](const testing::TestParamInfo<PredictionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------- the marker

class LandingMarkerTest : public BattleLand {
protected:
    // One player group on an otherwise empty stretch of floor, its body set up as the game's groups are:
    // no gravity, held at its height, clear of the floor.
    LandSpec alone(int landId = 1) {
        LandSpec layout;
        // The opponent stands about 92 units away, out of the path of the throws made here.
        layout.groups = {{{0.0f, 0.5f, -30.0f}, GroupType::Player}, {{60.0f, 0.5f, 40.0f}, GroupType::Opponent}};
        layout.landId = landId;
        // The count must be above the id for the land to exist: id 0 goes with one land, id 1 with
        // two.
        layout.landCount = landId == 0 ? 1 : 2;
        return layout;
    }
    // Call it after build, since it needs the group and the player controller. The press and the
    // pull must come later, as the controller gets its marker here.
    void setUpGameBody(ControlGroup& g) {
        auto& body = *g.getComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setDrag(GAME_DRAG);
        // With height and rotation frozen the throw stays in a plane, which lets a flat prediction
        // match the physics.
        body.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
        g.transform().setPosition({0.0f, 0.6f, -30.0f});
        marker = &engine::GameObject::create("Landing Marker").transform();
        marker->setPosition(OUT_OF_SIGHT);
        playerController->setLandingMarker(marker);
    }
    // Null until setUpGameBody has run.
    engine::Transform* marker = nullptr;
};

// The throw goes against the pull: a finger at -z of the group sends it toward +z.
struct MarkerCase {
    const char* name;
    int landId;
    glm::vec3 pull;  // from the group to the finger
};

class MarkerThrow : public LandingMarkerTest, public testing::WithParamInterface<MarkerCase> {};

// Takes the marker's position while the pull is held, then lets the physics carry the group and
// compares where it ends. The prediction and the simulation are separate calculations, so a change
// to drag, launch speed or step in just one of them shows up here.
TEST_P(MarkerThrow, TheGroupComesToRestWhereTheMarkerStood) {
    const MarkerCase& c = GetParam();
    build(alone(c.landId));
    ControlGroup& mine = group(0);
    setUpGameBody(mine);
    startFight();
    const glm::vec3 g = mine.transform().position();
    pressAt(g + glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(playerController->isSelected());
    // The group's centre is 0.6 above the floor, so taking 0.6 off puts the finger at height 0.
    // For the Forward pull that is (0, 0, -38), with the group at (0, 0.6, -30).
    moveTo(g + c.pull - glm::vec3(0.0f, 0.6f, 0.0f));  // the finger on the floor
    // Copied before the release, because the release sends the marker back out of sight.
    const glm::vec3 predicted = marker->position();
    ASSERT_NE(predicted, OUT_OF_SIGHT) << "a held pull shows the marker";
    EXPECT_NEAR(predicted.y, g.y, 1e-4f);
    EXPECT_GT(glm::distance(predicted, g), 5.0f) << "a real throw, not a nudge";

    release();
    EXPECT_EQ(marker->position(), OUT_OF_SIGHT) << "gone with the release";
    // The constant is compared with a speed here, despite its name: the group counts as stopped
    // once it is slower than this.
    ASSERT_TRUE(driver.runUntil([&] { return mine.getSpeed() < Tovik::AppConstants::STOP_DISTANCE; }, 600));
    const glm::vec3 rested = mine.transform().position();
    // 0.05 is at most a hundredth of the throw, which was checked above to be longer than 5.
    EXPECT_LT(glm::distance(rested, predicted), 0.05f) << "rested at (" << rested.x << ", " << rested.z << "), the marker said ("
                                                       << predicted.x << ", " << predicted.z << ")";
    EXPECT_TRUE(mine.cooldown()->gameObject().activeSelf()) << "and that is where its cooldown started";
}

// Forward and TutorialHalvesIt use the same pull on different lands. The cases do not fix how far
// a group flies, only that marker and physics agree, whatever scaling or limit the land and the
// pull bring.
INSTANTIATE_TEST_SUITE_P(Pulls, MarkerThrow,
                         testing::Values(MarkerCase{"Forward", 1, {0.0f, 0.0f, -8.0f}},
                                         MarkerCase{"Slanted", 1, {5.0f, 0.0f, -4.0f}},
                                         MarkerCase{"ClampedLongPull", 1, {-40.0f, 0.0f, 0.0f}},
                                         MarkerCase{"TutorialHalvesIt", 0, {0.0f, 0.0f, -8.0f}}),
                         [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST_F(LandingMarkerTest, AWallInTheWayStopsTheMarkerWhereTheRimMeetsIt) {
    build(alone());
    ControlGroup& mine = group(0);
    setUpGameBody(mine);
    auto& wall = engine::GameObject::create("Wall");
    wall.transform().setPosition({0.0f, 1.5f, -12.0f});  // its face toward the group at z = -13
    // Two units deep around z = -12, so it spans -13 to -11. It is 40 wide and reaches from the
    // floor to 3, which leaves no way past it for a group at height 0.6.
    wall.addComponent<engine::BoxCollider>().setSize({40.0f, 3.0f, 2.0f});
    startFight();
    const glm::vec3 g = mine.transform().position();
    pressAt(g + glm::vec3(0.0f, 0.5f, 0.0f));
    moveTo(g + glm::vec3(0.0f, -0.6f, -8.0f));  // a throw toward +z that would rest near z = -3
    // The collider's radius is in the group's own units, so the scale turns it into world units.
    const float rim = mine.getComponent<engine::CylinderCollider>()->radius() * mine.transform().lossyScale().x;
    // The group's centre stops one radius short of the near face. Testing the centre alone would
    // put the marker at -13, with half the group inside the wall.
    EXPECT_NEAR(marker->position().z, -13.0f - rim, 1e-3f);
    EXPECT_NEAR(marker->position().x, 0.0f, 1e-3f);
}

TEST_F(LandingMarkerTest, NoMarkerWithoutAPull) {
    build(alone());
    setUpGameBody(group(0));
    startFight();
    // First without a touch at all, then with a pull that begins on a group the player cannot
    // select.
    frames(3);
    EXPECT_EQ(marker->position(), OUT_OF_SIGHT);
    pressAt(group(1).transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));  // the opponent's group
    moveTo(group(1).transform().position() - glm::vec3(0.0f, 0.5f, 6.0f));
    EXPECT_EQ(marker->position(), OUT_OF_SIGHT) << "no selection, no marker";
}

// ---------------------------------------------------------------------------------------------- the hop

class HopTest : public BattleLand {
protected:
    // Looks at direct children only and keeps their order, so a list of resting heights can be
    // matched to it by index.
    static std::vector<CharacterController*> charactersOf(ControlGroup& group) {
        std::vector<CharacterController*> out;
        for (std::size_t i = 0; i < group.transform().childCount(); ++i)
            if (auto* c = group.transform().child(i)->getComponent<CharacterController>()) out.push_back(c);
        return out;
    }
};

// An experiment with a control group: two groups get the same launch side by side, but only one
// has characters that hop. Any difference between their paths must come from the hop.
TEST_F(HopTest, CharactersHopWhileTheGroupFliesAndTheBodyNeverFeelsIt) {
    LandSpec layout;
    layout.groups = {{{-10.0f, 0.5f, -60.0f}, GroupType::Player}, {{10.0f, 0.5f, -60.0f}, GroupType::Player}};
    build(layout);
    goToWar();  // the arena and its groups come up
    frames(2);  // the characters start and take their resting height
    ControlGroup& hopping = group(0);
    ControlGroup& still = group(1);
    // A peak of zero keeps these characters on the ground, while the rest of their code runs as
    // usual.
    for (CharacterController* c : charactersOf(still)) setField(*c, "_hopPeak", 0.0f);
    auto* collider = hopping.getComponent<engine::CylinderCollider>();
    // Size and centre are noted before the flight, to show afterwards that the hop moved the
    // characters and left the shared collider alone.
    const float radius = collider->radius(), height = collider->height();
    const glm::vec3 centre = collider->center();

    std::vector<CharacterController*> crowd = charactersOf(hopping);
    ASSERT_FALSE(crowd.empty());
    std::vector<float> rest;
    // Taken only after the two frames above, once the characters have their resting height.
    for (CharacterController* c : crowd) rest.push_back(c->transform().localPosition().y);

    for (ControlGroup* g : {&hopping, &still}) {
        auto& body = *g->getComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
        // The small lift clears the floor, so friction cannot slow one group differently from the
        // other.
        g->transform().setPosition(g->transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
        body.setVelocity({0.0f, 0.0f, 60.0f});
    }
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        for (CharacterController* c : crowd) highest = std::max(highest, c->transform().position().y - (hopping.transform().position().y - 1.0f));
        // Taking off each group's starting x of -10 or 10 puts both in the same lane; what remains
        // has to be equal in every frame.
        const glm::vec3 a = hopping.transform().position() - glm::vec3(-10.0f, 0.0f, 0.0f);
        const glm::vec3 b = still.transform().position() - glm::vec3(10.0f, 0.0f, 0.0f);
        ASSERT_LT(glm::distance(a, b), 1e-4f) << "frame " << i << ": the hopping group moved otherwise";
        // Velocity is compared too, since a disturbance would show there before it adds up to a
        // distance.
        ASSERT_LT(glm::distance(hopping.getComponent<engine::Rigidbody>()->velocity(), still.getComponent<engine::Rigidbody>()->velocity()), 1e-4f);
    }
    EXPECT_GT(highest, 0.2f) << "the characters left the ground";
    EXPECT_FLOAT_EQ(collider->radius(), radius);
    EXPECT_FLOAT_EQ(collider->height(), height);
    EXPECT_EQ(collider->center(), centre);

    ASSERT_TRUE(driver.runUntil([&] { return hopping.getSpeed() < Tovik::AppConstants::STOP_DISTANCE; }, 600));
    frames(1);
    // Equal up to float rounding, so a hop that leaves even a little height behind after each
    // flight is caught.
    for (std::size_t i = 0; i < crowd.size(); ++i)
        EXPECT_FLOAT_EQ(crowd[i]->transform().localPosition().y, rest[i]) << "character " << i << " is back on its feet";
}

// A run nobody watches skips the hop and the turn; the next drawn frame must show a character as it would
// have been: on its feet or hopping, and facing the way its group flies.
TEST_F(HopTest, UndrawnFramesLeaveTheCharactersStandingAndTheNextDrawnFrameTurnsThem) {
    LandSpec layout;
    layout.groups = {{{-10.0f, 0.5f, -60.0f}, GroupType::Player}, {{10.0f, 0.5f, 60.0f}, GroupType::Opponent}};
    build(layout);
    goToWar();
    frames(2);
    ControlGroup& flying = group(0);
    std::vector<CharacterController*> crowd = charactersOf(flying);
    ASSERT_FALSE(crowd.empty());
    std::vector<float> rest;
    for (CharacterController* c : crowd) rest.push_back(c->transform().localPosition().y);
    auto& body = *flying.getComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
    flying.transform().setPosition(flying.transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
    // Measures from each character's own resting height. Starting at 0, it reports 0 when nobody
    // is above the ground.
    auto highestHop = [&] {
        float highest = 0.0f;
        for (std::size_t i = 0; i < crowd.size(); ++i) highest = std::max(highest, crowd[i]->transform().localPosition().y - rest[i]);
        return highest;
    };

    // The first flight goes along +z, so the crowd faces that way when drawing is switched off.
    body.setVelocity({0.0f, 0.0f, 40.0f});
    frames(8);
    ASSERT_GT(highestHop(), 0.05f) << "drawn: the crowd hops";
    auto& render = world->moduleOrAdd<engine::RenderModule>();
    render.setDrawing(false);
    // The new course is at a right angle to the old one, so a turn made too early could not be
    // missed.
    body.setVelocity({40.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(highestHop(), 0.0f) << "undrawn: back on their feet at once";
    frames(8);
    EXPECT_FLOAT_EQ(highestHop(), 0.0f);
    for (CharacterController* c : crowd) EXPECT_GT(c->transform().forward().z, 0.9f) << "the turn waits for a drawn frame";
    // The group stops while still undrawn. The next drawn frame finds no motion to read a
    // direction from, so the flight along +x must have been remembered.
    body.setVelocity(glm::vec3(0.0f));
    frames(2);  // at rest: the characters idle, and nothing turns them any more

    render.setDrawing(true);
    frames(1);
    for (CharacterController* c : crowd) EXPECT_GT(c->transform().forward().x, 0.99f) << "facing the way the group last flew";
    body.setVelocity({40.0f, 0.0f, 0.0f});
    frames(8);
    // Shows that the undrawn stretch did not switch the hop off for good.
    EXPECT_GT(highestHop(), 0.05f) << "hopping again";
}

class HopHeightTest : public testing_support::WorldTest {};

TEST_F(HopHeightTest, RisesFromTheGroundToThePeakAndBackEachPeriod) {
    // No group is needed: hopHeight gives a height for a time, without any flight.
    CharacterController& c = engine::GameObject::create("Character").addComponent<CharacterController>();
    EXPECT_FLOAT_EQ(c.hopHeight(0.0f), 0.0f);
    EXPECT_NEAR(c.hopHeight(c.hopPeriod() / 2), c.hopPeak(), 1e-5f);
    EXPECT_NEAR(c.hopHeight(c.hopPeriod()), 0.0f, 1e-5f);
    // A quarter into the second hop. A single sine arch continued past its period would be
    // negative here, so the curve has to start anew each period.
    EXPECT_GT(c.hopHeight(c.hopPeriod() * 1.25f), 0.0f) << "never below the ground";
}

// ---------------------------------------------------------------------------------------------- the edge

class AimOutlineTest : public testing_support::WorldTest {};

TEST_F(AimOutlineTest, FollowsTheBrightLineAndHidesWithIt) {
    auto& aim = engine::GameObject::create("Aim");
    auto& line = aim.addComponent<engine::LineRenderer>();
    auto& edgeObject = engine::GameObject::create("Edge");
    // Parenting is the only tie between the two lines in this test; the outline is never handed
    // the line it follows.
    edgeObject.transform().setParent(&aim.transform());
    auto& edge = edgeObject.addComponent<engine::LineRenderer>();
    edgeObject.addComponent<AimOutline>();
    frames(1);
    EXPECT_EQ(edge.positionCount(), 0);

    line.setPositionCount(2);
    line.setPosition(0, {1, 2, 3});
    line.setPosition(1, {4, 2, 9});
    frames(1);
    ASSERT_EQ(edge.positionCount(), 2);
    EXPECT_EQ(edge.getPosition(0), glm::vec3(1, 2, 3));
    EXPECT_EQ(edge.getPosition(1), glm::vec3(4, 2, 9));

    // The line keeps its two points while disabled, so the edge has to look at the enabled flag as
    // well as the count. That also lets the edge return in full below.
    line.setEnabled(false);
    frames(1);
    EXPECT_EQ(edge.positionCount(), 0) << "no edge around a hidden line";
    line.setEnabled(true);
    frames(1);
    EXPECT_EQ(edge.positionCount(), 2);
    // The other way to hide a line: enabled, but without points.
    line.setPositionCount(0);
    frames(1);
    EXPECT_EQ(edge.positionCount(), 0);
}


// ---------------------------------------------------------------------------------------------- shake

class CameraShakeTest : public testing_support::WorldTest {};

TEST_F(CameraShakeTest, ShakesBrieflyAndLeavesTheCameraWhereItStood) {
    auto& cameraObject = engine::GameObject::create("Camera");
    const glm::vec3 rest(3.0f, 40.0f, -20.0f);
    cameraObject.transform().setPosition(rest);
    CameraShake& shake = cameraObject.addComponent<CameraShake>();
    // One frame lets the component start before the kick.
    frames(1);
    // Called on the class and not on the object, so code that causes a shake needs no reference to
    // the camera.
    CameraShake::kick(1.0f);
    EXPECT_TRUE(shake.isShaking());
    float largest = 0.0f;
    int frameCount = 0;
    // Bounded at 120 frames, which is two seconds at 60 a second, so an endless shake fails the
    // duration check and does not hang.
    while (shake.isShaking() && frameCount < 120) {
        frames(1);
        ++frameCount;
        largest = std::max(largest, glm::distance(cameraObject.transform().position(), rest));
    }
    EXPECT_GT(largest, 0.05f) << "it shook";
    EXPECT_LE(largest, shake.amplitude() * 1.2f);
    EXPECT_NEAR(frameCount / 60.0f, shake.duration(), 2.0f / 60.0f) << "short";
    frames(1);
    // Exact equality: the offset must be taken off completely, or repeated shakes would make the
    // camera drift.
    EXPECT_EQ(cameraObject.transform().position(), rest) << "the rest position never moves";
}

TEST_F(CameraShakeTest, APoseSetDuringTheShakeIsTheNewRestAndAWeakerKickAddsNothing) {
    auto& cameraObject = engine::GameObject::create("Camera");
    CameraShake& shake = cameraObject.addComponent<CameraShake>();
    frames(1);
    shake.shake(1.0f);
    // Three frames in, the shake is under way and the camera is probably off its rest, which is
    // when an outside write is hardest to tell from the shake's own.
    frames(3);
    const glm::vec3 flownTo(0.0f, 60.0f, 5.0f);  // a camera flight writes the pose
    cameraObject.transform().setPosition(flownTo);
    shake.shake(0.2f);
    // Half a second later the shake must be over. The camera then stands at the flown pose, not at
    // the one it had when the shake began.
    frames(30);
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(cameraObject.transform().position(), flownTo);
}

// ---------------------------------------------------------------------------------------------- dust, knocks, flash

class GroupFeelTest : public BattleLand {
protected:
    // The group's feel as the content gives it, with its dust.
    GroupFeel& feelOf(ControlGroup& g) {
        // The particle system is set up to emit nothing by itself: no play on awake, no loop and a
        // rate of zero. Any particle counted later was raised by GroupFeel.
        auto& dustObject = engine::GameObject::create("Dust");
        dustObject.transform().setParent(&g.transform());
        auto& dust = dustObject.addComponent<engine::ParticleSystem>();
        dust.main().playOnAwake = false;
        dust.main().loop = false;
        dust.main().maxParticles = 12;
        dust.main().startLifetime = 0.5f;
        // In world space a puff stays where it was raised, even if the group moves on.
        dust.main().simulationSpace = engine::ParticleSimulationSpace::World;
        dust.emission().rateOverTime = 0.0f;
        GroupFeel& feel = g.gameObject().addComponent<GroupFeel>();
        // Sets the field by name, standing in for the content that normally fills it.
        setField(feel, "_dust", engine::Ref<engine::ParticleSystem>(&dust));
        return feel;
    }
    // Lifts the group from wherever the layout put it, so it serves any layout, and sets no
    // landing marker.
    static void gameBody(ControlGroup& g) {
        auto& body = *g.getComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setDrag(GAME_DRAG);
        body.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
        g.transform().setPosition(g.transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
    }
    static std::vector<CharacterController*> charactersOf(ControlGroup& group) {
        std::vector<CharacterController*> out;
        for (std::size_t i = 0; i < group.transform().childCount(); ++i)
            if (auto* c = group.transform().child(i)->getComponent<CharacterController>()) out.push_back(c);
        return out;
    }
};

// The launch is a speed along +x; puffs is the count expected once the group has come to rest.
struct PuffCase {
    const char* name;
    float launch;
    int puffs;
};

class DustPuff : public GroupFeelTest, public testing::WithParamInterface<PuffCase> {};

TEST_P(DustPuff, AThrowRaisesDustWhereItComesToRest) {
    const PuffCase& c = GetParam();
    LandSpec layout;
    layout.groups = {{{0.0f, 0.5f, -60.0f}, GroupType::Player}, {{60.0f, 0.5f, 40.0f}, GroupType::Opponent}};
    build(layout);
    ControlGroup& g = group(0);
    gameBody(g);
    GroupFeel& feel = feelOf(g);
    goToWar();  // the arena and its groups come up
    frames(2);
    g.getComponent<engine::Rigidbody>()->setVelocity({c.launch, 0.0f, 0.0f});
    ASSERT_TRUE(driver.runUntil([&] { return g.getSpeed() < Tovik::AppConstants::STOP_DISTANCE; }, 600));
    frames(1);
    EXPECT_EQ(feel.puffs(), c.puffs);
    // Holds both ways: a puff must show particles, and without a puff there must be none.
    EXPECT_EQ(feel.dust()->particleCount() > 0, c.puffs > 0);
    EXPECT_LE(feel.dust()->particleCount(), 12);
    // The group stays at rest for three more frames; only the moment of stopping may raise dust,
    // not each frame spent at rest.
    frames(3);
    EXPECT_EQ(feel.puffs(), c.puffs) << "one puff a rest";
    // One second is twice the particles' lifetime of 0.5.
    seconds(1.0);
    EXPECT_EQ(feel.dust()->particleCount(), 0) << "the puff is over";
}

// With 0.95 of the speed kept per 0.02 step and a rest speed of 10, a launch at 120 slides about
// 42 units and one at 20 about 4. That gap is what separates a throw from a nudge.
INSTANTIATE_TEST_SUITE_P(Launches, DustPuff,
                         testing::Values(PuffCase{"AThrow", 120.0f, 1}, PuffCase{"ANudgeRaisesNone", 20.0f, 0}),
                         [](const testing::TestParamInfo<PuffCase>& info) { return std::string(info.param.name); });

struct KnockCase {
    const char* name;
    float speed;
    bool shakes;
};

class Knock : public GroupFeelTest, public testing::WithParamInterface<KnockCase> {};

TEST_P(Knock, OnlyAHardKnockOnTheBorderShakesTheCamera) {
    const KnockCase& c = GetParam();
    LandSpec layout;
    layout.groups = {{{0.0f, 0.5f, -60.0f}, GroupType::Player}, {{60.0f, 0.5f, 40.0f}, GroupType::Opponent}};
    build(layout);
    ControlGroup& g = group(0);
    gameBody(g);
    // Called for its effect: it adds the GroupFeel that reacts to the knock. The returned
    // reference is not needed.
    feelOf(g);
    CameraShake& shake = camera->gameObject().addComponent<CameraShake>();
    auto& wall = engine::GameObject::create("Border");
    // The near face is at z = -51, 9 units ahead of the group's centre, so the knock comes early
    // in the flight.
    wall.transform().setPosition({0.0f, 1.5f, -50.0f});
    wall.addComponent<engine::BoxCollider>().setSize({40.0f, 3.0f, 2.0f});
    goToWar();
    frames(2);
    const glm::vec3 rest = camera->transform().position();
    g.getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, c.speed});
    bool shook = false;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        // Remembers a shake seen in any frame, since one may begin and end within the 90.
        shook = shook || shake.isShaking();
    }
    EXPECT_EQ(shook, c.shakes);
    // Checked for both speeds: a shake that ran must also have put the camera back.
    EXPECT_EQ(camera->transform().position(), rest);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Knock,
                         testing::Values(KnockCase{"Hard", 150.0f, true}, KnockCase{"Soft", 30.0f, false}),
                         [](const testing::TestParamInfo<KnockCase>& info) { return std::string(info.param.name); });

TEST_F(GroupFeelTest, CharactersThatChangeSideFlashWhiteIntoTheirNewColour) {
    LandSpec layout;
    // The second player group never moves. It is the control that must not flash when its
    // neighbour changes side.
    layout.groups = {{{-10.0f, 0.5f, -8.0f}, GroupType::Player}, {{10.0f, 0.5f, -8.0f}, GroupType::Player},
                     {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    // A strong red with little green, so a flash toward white shows clearly in the green channel.
    charMaterials[1]->setColor("_Color", engine::Color(0.9f, 0.1f, 0.1f, 1.0f));
    startFight();
    ControlGroup& g = group(0);
    const std::vector<CharacterController*> crowd = charactersOf(g);
    ASSERT_FALSE(crowd.empty());
    for (CharacterController* c : crowd) EXPECT_FALSE(c->isFlashing()) << "no flash for the colour given at the start";

    // Body and transform are both moved, so the next physics step cannot pull the group back to
    // its old place at z = -8.
    g.getComponent<engine::Rigidbody>()->setPosition({-10.0f, 0.5f, 6.0f});
    g.transform().setPosition({-10.0f, 0.5f, 6.0f});
    frames(2);
    ASSERT_EQ(g.groupType(), GroupType::Opponent);
    for (CharacterController* c : crowd) {
        EXPECT_TRUE(c->isFlashing());
        // The flash must not be painted on the shared material, or every character of that side
        // would turn white with it.
        EXPECT_EQ(c->meshRenderer()->sharedMaterial(), charMaterials[1]) << "the side's material stays the shared one";
        const engine::Color drawn = c->meshRenderer()->drawnMaterial()->color();
        const engine::Color side = charMaterials[1]->color();
        // The side's green is 0.1, so the drawn green has to be above 0.4.
        EXPECT_GT(drawn.g, side.g + 0.3f) << "near white at the start of the flash";
    }
    for (CharacterController* c : charactersOf(group(1))) EXPECT_FALSE(c->isFlashing()) << "a group that kept its side";
    // Waits for the flash's own length plus a small margin, so the test still holds when the
    // length is tuned.
    seconds(crowd.front()->flashSeconds() + 0.05);
    for (CharacterController* c : crowd) {
        EXPECT_FALSE(c->isFlashing());
        // Compares pointers: the renderer must draw with the shared material itself again, not
        // with a copy of the same colour.
        EXPECT_EQ(c->meshRenderer()->drawnMaterial(), charMaterials[1]) << "no own copy left once the flash is over";
    }
}

}  // namespace
}  // namespace battle_test
