// The computer opponent: target choice, the growing aim line, the throw and its timing by aiFactor.
#include "tests/game/battle/BattleLand.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace battle_test {
namespace {

// Where the arrow head is parked while no aim is shown. The fixture also creates it there, so
// finding it here proves something only after an aim has moved it.
constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};
constexpr double FRAME = 1.0 / 60.0;

class AIControllerTest : public BattleLand {
protected:
    // The opponent's group at (0, 0.5, 8); the player's far off on its own ground.
    LandSpec duel(float aiFactor) {
        // The order of the groups matters: the tests reach the opponent's group as index 0 and the
        // player's as index 1. Without the player's controller, only the computer side aims here.
        LandSpec layout;
        layout.groups = {{{0.0f, 0.5f, 8.0f}, GroupType::Opponent}, {{-20.0f, 0.5f, -12.0f}, GroupType::Player}};
        layout.aiFactor = aiFactor;
        layout.withOpponent = true;
        layout.withPlayerController = false;
        return layout;
    }
    ControlGroup& target() { return group(0); }
    engine::Rigidbody& body(ControlGroup& g) { return *g.getComponent<engine::Rigidbody>(); }
    engine::LineRenderer& line() { return *opponent->getComponent<engine::LineRenderer>(); }
    // Runs frame by frame until `done`; the game time it took.
    double timeUntil(const std::function<bool()>& done, int maxFrames = 900) {
        // A timeout is recorded as a failure but does not end the test, and the time returned is
        // then just the time waited. The default of 900 frames is 15 s at 60 frames a second.
        const double from = engine::Time::time();
        EXPECT_TRUE(driver.runUntil(done, static_cast<std::uint64_t>(maxFrames)));
        return engine::Time::time() - from;
    }
};

// The seconds of aiming and of pause that are expected for one aiFactor.
struct TimingCase {
    float aiFactor;
    float aiming;
    float pause;
};

class OpponentTiming : public AIControllerTest, public testing::WithParamInterface<TimingCase> {};

// Both times are measured from observed events: the aim from the start of the fight to the frame
// where the group moves, the pause from that frame until the group is let go. Two frames of
// tolerance cover the frame in which each change is noticed.
TEST_P(OpponentTiming, AimsPausesAndThrowsAtTheLandsPace) {
    const TimingCase& c = GetParam();
    build(duel(c.aiFactor));
    startFight();
    ASSERT_EQ(GameManager::gameState(), GameState::PLAYING);
    EXPECT_TRUE(opponent->isInit());
    EXPECT_TRUE(opponent->isSelected()) << "the only ready opponent group is picked at once";
    EXPECT_FLOAT_EQ(opponent->getDelayToThrow(), c.aiming);
    EXPECT_FLOAT_EQ(opponent->getDelayToSelect(), c.pause);
    const int throwsBefore = opponent->throwCount();

    // The group rests while it is aimed, so a speed above 1 marks the throw.
    const double aimed = timeUntil([&] { return glm::length(body(target()).velocity()) > 1.0f; });
    EXPECT_NEAR(aimed, c.aiming, 2 * FRAME);
    EXPECT_EQ(opponent->throwCount(), throwsBefore + 1);
    // This has to be read on the very frame of the throw, as the group's drag of 1.5 slows it from
    // then on.
    EXPECT_NEAR(glm::length(body(target()).velocity()), 10.0f, 1e-3f) << "the launch speed is the force factor";
    EXPECT_FALSE(target().isCooldownFinish());
    // The throw clears the line and parks the arrow at once, while the selection lasts through the
    // pause.
    EXPECT_EQ(line().positionCount(), 0);
    EXPECT_EQ(opponentArrow->position(), OUT_OF_SIGHT);
    EXPECT_TRUE(opponent->isSelected());

    const double paused = timeUntil([&] { return !opponent->isSelected(); });
    EXPECT_FALSE(opponent->isSelected());
    EXPECT_NEAR(paused, c.pause, 2 * FRAME);
}

// The cases cover three paces: 5 and 4.5 share the fastest, 4 has a longer aim and pause, and 3
// and 1 share the longest pause.
INSTANTIATE_TEST_SUITE_P(Difficulty, OpponentTiming,
                         testing::Values(TimingCase{5.0f, 0.5f, 1.0f}, TimingCase{4.5f, 0.5f, 1.0f}, TimingCase{4.0f, 1.0f, 2.0f},
                                         TimingCase{3.0f, 1.0f, 4.0f}, TimingCase{1.0f, 1.0f, 4.0f}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                             // Test names may not contain a point, so the factor is written times
                             // ten: 4.5 becomes Factor45.
                             return "Factor" + std::to_string(static_cast<int>(info.param.aiFactor * 10));
                         });

TEST_F(AIControllerTest, TheStrongestOpponentAimsExactlyAtTheCheckPoint) {
    build(duel(5.0f));
    startFight();
    // Taken before the throw, because the direction is worked out from where the group stood. From
    // (0, 0.5, 8) to the origin at speed 10 this gives about (0, -0.62, -9.98).
    const glm::vec3 from = target().transform().position();
    timeUntil([&] { return glm::length(body(target()).velocity()) > 1.0f; });
    const glm::vec3 expected = glm::normalize(glm::vec3(0.0f) - from) * 10.0f;  // 3D, height included
    const glm::vec3 v = body(target()).velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
}

class AimScatter : public AIControllerTest, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(AimScatter, TheWeakestOpponentMissesByUpToFourUnitsSideways) {
    // Replaces the fixture's seed before anything is built, so that each parameter gives its own
    // repeatable scatter.
    engine::Random::setSeed(GetParam());
    build(duel(1.0f));
    startFight();
    const glm::vec3 from = target().transform().position();
    // The aim lasts 1 s here. A line growing evenly to 25 would measure 22.5 by now, which is
    // outside the tolerance below.
    seconds(0.9);
    // Near the end of the aim the line reaches almost 25 units along the aim's ground direction.
    ASSERT_EQ(line().positionCount(), 2);
    const glm::vec3 tip = line().getPosition(1);
    EXPECT_NEAR(glm::distance(tip, from), 25.0f, 0.5f);
    timeUntil([&] { return glm::length(body(target()).velocity()) > 1.0f; });
    const glm::vec3 v = body(target()).velocity();
    // The aim point lies on the check point's line x = offset, z = 0: follow the direction there.
    const float offset = from.x + v.x * (0.0f - from.z) / v.z;
    // Example: from x = 0, z = 8 a direction with v.x = 3 and v.z = -6 meets z = 0 at 0 + 3 * -8 /
    // -6 = 4, the edge of the allowed range.
    EXPECT_LE(std::abs(offset), 4.0f + 1e-3f);
    EXPECT_GT(std::abs(offset), 1e-4f) << "some scatter";
    EXPECT_NEAR(glm::length(v), 10.0f, 1e-3f);
    // Height is dropped on both sides of the comparison, since the line stays level while the
    // throw points slightly down.
    const glm::vec3 ground = glm::normalize(glm::vec3(v.x, 0.0f, v.z));
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(tip.x - from.x, 0.0f, tip.z - from.z)), ground), 1.0f, 1e-4f)
        << "the line points where the group is thrown";
}

INSTANTIATE_TEST_SUITE_P(Seeds, AimScatter, testing::Values(1u, 2u, 3u, 4u, 5u));

TEST_F(AIControllerTest, TheLineGrowsFromTheGroupAndFollowsItWhenKnocked) {
    build(duel(1.0f));  // aiming takes 1 s
    startFight();
    const glm::vec3 start = target().transform().position();
    seconds(0.5);
    ASSERT_EQ(line().positionCount(), 2);
    EXPECT_NEAR(glm::distance(line().getPosition(0), start), 0.0f, 1e-4f);
    const glm::vec3 tip = line().getPosition(1);
    const float grown = glm::distance(tip, start);
    // Wide bounds on purpose: halfway through the aim the line must be visibly longer but not
    // complete, whatever its growth curve.
    EXPECT_GT(grown, 5.0f);
    EXPECT_LT(grown, 25.0f);
    EXPECT_NEAR(tip.y, start.y, 1e-4f) << "the line stays at the group's height";
    EXPECT_NEAR(glm::distance(opponentArrow->position(), tip), 0.0f, 1e-4f);
    // A dot product of 0.95 allows the arrow about 18 degrees off the line.
    EXPECT_GT(glm::dot(opponentArrow->forward(), glm::normalize(glm::vec3(tip.x - start.x, 0.0f, tip.z - start.z))), 0.95f);

    // Knocked sideways while the line grows: point 0 follows, the throw keeps its direction.
    const glm::vec3 aimDirection = glm::normalize(glm::vec3(tip.x - start.x, 0.0f, tip.z - start.z));
    // The direction was stored before this move. With an aim point at x = 0, aiming anew from x =
    // 3 would turn the throw by about 20 degrees and fail the last check.
    target().transform().setPosition(start + glm::vec3(3.0f, 0.0f, 0.0f));
    frames(2);
    EXPECT_NEAR(line().getPosition(0).x, start.x + 3.0f, 0.05f);
    timeUntil([&] { return glm::length(body(target()).velocity()) > 1.0f; });
    const glm::vec3 v = glm::normalize(body(target()).velocity());
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(v.x, 0.0f, v.z)), aimDirection), 1.0f, 1e-4f);
}

// Follows one interrupted aim through two stages: at the end of the fight it is hidden with its
// points and selection kept, and on the map it is cleared and made visible again.
TEST_F(AIControllerTest, AnEndDuringTheAimLeavesTheLineUntilTheMapReturns) {
    build(duel(1.0f));
    startFight();
    seconds(0.5);
    ASSERT_EQ(line().positionCount(), 2);
    const glm::vec3 tip = line().getPosition(1);
    // The player's only group crosses: the player wins while the opponent still aims.
    ControlGroup& players = group(1);
    players.transform().setPosition({-20.0f, 0.5f, 12.0f});
    frames(2);
    ASSERT_EQ(GameManager::gameState(), GameState::END_GAME);
    // Together with the 0.5 s before, this passes the 1 s of the aim, so a throw that was still
    // pending would have happened by now.
    seconds(0.7);  // the aim's tween has run out meanwhile
    EXPECT_NEAR(glm::length(body(target()).velocity()), 0.0f, 1e-3f) << "no throw after the end";
    EXPECT_TRUE(target().isCooldownFinish());
    EXPECT_EQ(line().positionCount(), 2);
    // The line may have grown a little further before it froze, but it must not have shrunk.
    EXPECT_GE(glm::distance(line().getPosition(1), target().transform().position()), glm::distance(tip, target().transform().position()) - 1e-3f);
    EXPECT_TRUE(opponent->isSelected());
    // The aim keeps its state, but nothing of it is drawn over the end panel.
    EXPECT_FALSE(line().enabled()) << "the frozen line is hidden from END_GAME on";
    EXPECT_FALSE(opponentArrow->gameObject().activeInHierarchy()) << "and so is its arrow head";
    EXPECT_NE(opponentArrow->position(), OUT_OF_SIGHT) << "the arrow keeps where the last step left it";

    ASSERT_TRUE(driver.runUntil([] { return GameManager::gameState() == GameState::MAP_VIEW; }, 120));
    EXPECT_FALSE(opponent->isSelected());
    EXPECT_EQ(line().positionCount(), 0);
    EXPECT_EQ(opponentArrow->position(), OUT_OF_SIGHT);
    EXPECT_TRUE(line().enabled()) << "drawn again for the next fight";
    EXPECT_TRUE(opponentArrow->gameObject().activeInHierarchy());
}

// Goes from END_GAME straight to PLAYING, so the clearing that comes with the map does not take
// place and init itself has to show the line and arrow again.
TEST_F(AIControllerTest, TheNextFightDrawsTheAimAgainAfterAnEndThatHidIt) {
    build(duel(1.0f));
    startFight();
    seconds(0.5);
    group(1).transform().setPosition({-20.0f, 0.5f, 12.0f});
    ASSERT_TRUE(driver.runUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 10));
    ASSERT_FALSE(line().enabled());
    // A fight that starts without the map in between (the controller's own start).
    GameManager::setGameState(GameState::PLAYING);
    opponent->init(config);
    EXPECT_TRUE(line().enabled());
    EXPECT_TRUE(opponentArrow->gameObject().activeInHierarchy());
}

TEST_F(AIControllerTest, NoAimWhileEveryOpponentGroupIsStillMoving) {
    build(duel(5.0f));
    // Not startFight, because the group must be pushed shortly before the state changes. After
    // 3.95 s the countdown is nearly over, and the wait below allows it 30 more frames.
    goToWar();
    seconds(3.95);
    body(target()).setVelocity({0.0f, 0.0f, 40.0f});  // still flying when the fight starts
    ASSERT_TRUE(driver.runUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 30));
    EXPECT_FALSE(target().canMove());
    EXPECT_FALSE(opponent->isSelected());
    // With a drag of 1.5 alone, a speed of 40 falls below 10 after roughly 0.9 s, well within
    // these 600 frames.
    ASSERT_TRUE(driver.runUntil([&] { return opponent->isSelected(); }, 600));
    EXPECT_TRUE(target().isCooldownFinish()) << "picked only once its cooldown was over";
    EXPECT_LT(target().getSpeed(), 10.0f);
}

}  // namespace
}  // namespace battle_test
