// The player's drag-to-throw, driven by a scripted finger through the main camera.
#include "tests/game/battle/BattleLand.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace battle_test {
namespace {

constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};

class GroupControllerTest : public BattleLand {
protected:
    // One player group at (0, 0.5, -8) and one opponent group far off.
    static LandSpec oneEach(int landId = 1) {
        LandSpec layout;
        layout.groups = {{{0.0f, 0.5f, -8.0f}, GroupType::Player}, {{20.0f, 0.5f, 12.0f}, GroupType::Opponent}};
        layout.landId = landId;
        layout.landCount = landId == 0 ? 1 : 2;
        return layout;
    }
    ControlGroup& mine() { return group(0); }
    ControlGroup& theirs() { return group(1); }
    glm::vec3 velocityOf(ControlGroup& g) { return g.getComponent<engine::Rigidbody>()->velocity(); }
    engine::LineRenderer& line() { return *playerController->getComponent<engine::LineRenderer>(); }
    // The group's top face under the finger, so the point ray meets it right above the centre.
    glm::vec3 topOf(ControlGroup& g) { return g.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f); }
};

struct PullCase {
    const char* name;
    float pull;  // how far the finger goes back (along -x)
    int landId;
    float expectedSpeed;
    bool drawn = true;  // a run nobody watches skips the aim's looks while the finger holds, never the throw
};

class ThrowStrength : public GroupControllerTest, public testing::WithParamInterface<PullCase> {};

TEST_P(ThrowStrength, TheVelocityIsTheAimTimesTheForceFactor) {
    const PullCase& c = GetParam();
    world->moduleOrAdd<engine::RenderModule>().setDrawing(c.drawn);
    build(oneEach(c.landId));
    startFight();
    ASSERT_EQ(GameManager::gameState(), GameState::PLAYING);
    const glm::vec3 g = mine().transform().position();
    const glm::vec3 finger = g - glm::vec3(c.pull, 0.5f, 0.0f);  // on the floor

    pressAt(topOf(mine()));
    EXPECT_TRUE(playerController->isSelected());
    EXPECT_EQ(line().positionCount(), 2);
    moveTo(finger);
    const glm::vec3 aim = glm::vec3(std::min(c.pull, 25.0f), 0.0f, 0.0f);
    if (c.drawn) {
        EXPECT_NEAR(glm::distance(line().getPosition(0), g), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(line().getPosition(1), g + aim), 0.0f, 1e-2f);
        EXPECT_NEAR(glm::distance(playerArrow->position(), g + aim), 0.0f, 1e-2f);
        EXPECT_NEAR(glm::dot(playerArrow->forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f) << "the arrow looks along the aim";
    }

    const int throwsBefore = playerController->throwCount();
    release();
    EXPECT_EQ(playerController->throwCount(), throwsBefore + 1);
    // Read before the next physics step: the velocity was replaced by the release.
    const glm::vec3 v = velocityOf(mine());
    EXPECT_NEAR(v.x, c.expectedSpeed, 0.1f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 0.1f);
    EXPECT_TRUE(mine().isThrown());
    EXPECT_FALSE(mine().isCooldownFinish());
    EXPECT_FALSE(playerController->isSelected());
    EXPECT_EQ(playerController->selectedGroup(), nullptr);
    EXPECT_EQ(line().positionCount(), 0);
    EXPECT_EQ(playerArrow->position(), OUT_OF_SIGHT);
}

INSTANTIATE_TEST_SUITE_P(Pulls, ThrowStrength,
                         testing::Values(PullCase{"TenUnits", 10.0f, 1, 100.0f}, PullCase{"TenUnitsOnTutorial", 10.0f, 0, 50.0f},
                                         PullCase{"FortyUnitsClampedTo25", 40.0f, 1, 250.0f},
                                         PullCase{"TenUnitsWithNothingDrawn", 10.0f, 1, 100.0f, false},
                                         PullCase{"FortyUnitsWithNothingDrawn", 40.0f, 1, 250.0f, false}),
                         [](const testing::TestParamInfo<PullCase>& info) { return std::string(info.param.name); });

TEST_F(GroupControllerTest, AThrownGroupFliesAwayFromTheFingerOverTheLine) {
    build(oneEach());
    startFight();
    drag(topOf(mine()), mine().transform().position() - glm::vec3(0.0f, 0.5f, 6.0f));  // pull back toward -z
    EXPECT_GT(velocityOf(mine()).z, 50.0f);
    ASSERT_TRUE(driver.runUntil([&] { return mine().groupType() == GroupType::Opponent; }, 120));
    EXPECT_EQ(GameManager::gameState(), GameState::END_GAME) << "the only player group left the player's ground";
    EXPECT_EQ(GameManager::winningTeam, Teams::PLAYER);
}

TEST_F(GroupControllerTest, AReleaseRightOverTheCentreLaunchesNothingButStartsTheCooldown) {
    build(oneEach());
    startFight();
    pressAt(topOf(mine()));
    release();
    // The finger meets the top face right above the centre: an aim of (nearly) no length.
    EXPECT_LT(glm::length(velocityOf(mine())), 0.05f);
    // Marked thrown and, being below STOP_DISTANCE already, cooling from the same frame on.
    EXPECT_FALSE(mine().isCooldownFinish());
    EXPECT_TRUE(mine().cooldown()->gameObject().activeSelf());
    EXPECT_FALSE(mine().canMove());
}

TEST_F(GroupControllerTest, OnlyReadyOwnGroupsAreSelected) {
    build(oneEach());
    startFight();
    pressAt(topOf(theirs()));
    EXPECT_FALSE(playerController->isSelected()) << "an opponent's group";
    release();
    pressAt({-20.0f, 0.0f, -20.0f});
    EXPECT_FALSE(playerController->isSelected()) << "empty ground";
    release();

    // A throw, then a press while the group still cools: nothing until the ring has gone.
    drag(topOf(mine()), mine().transform().position() - glm::vec3(3.0f, 0.5f, 0.0f));
    ASSERT_TRUE(driver.runUntil([&] { return mine().cooldown()->gameObject().activeSelf(); }, 300));
    pressAt(topOf(mine()));
    EXPECT_FALSE(playerController->isSelected());
    release();
    ASSERT_TRUE(driver.runUntil([&] { return mine().canMove(); }, 120));
    pressAt(topOf(mine()));
    EXPECT_TRUE(playerController->isSelected());
}

TEST_F(GroupControllerTest, InputIsReadOnlyWhilePlaying) {
    build(oneEach());
    goToWar();
    frames(2);
    pressAt(topOf(mine()));
    EXPECT_FALSE(playerController->isSelected()) << "the count-down is still running";
    release();
}

TEST_F(GroupControllerTest, ADragCutOffByTheEndOfTheFightIsDropped) {
    build(oneEach());
    startFight();
    pressAt(topOf(mine()));
    moveTo(mine().transform().position() - glm::vec3(8.0f, 0.5f, 0.0f));
    ASSERT_TRUE(playerController->isSelected());
    ASSERT_EQ(line().positionCount(), 2);

    GameManager::setGameState(GameState::END_GAME);
    frames(1);
    EXPECT_FALSE(playerController->isSelected());
    EXPECT_EQ(line().positionCount(), 0);
    EXPECT_EQ(playerArrow->position(), OUT_OF_SIGHT);

    GameManager::setGameState(GameState::PLAYING);
    release();
    EXPECT_NEAR(glm::length(velocityOf(mine())), 0.0f, 1e-3f) << "the next release launches nothing";
    EXPECT_FALSE(mine().isThrown());
}

}  // namespace
}  // namespace battle_test
