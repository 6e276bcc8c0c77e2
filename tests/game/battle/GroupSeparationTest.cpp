// Resting groups of one side that crowd each other drift apart, gently, never towards the line: first the
// rule on plain discs, then two groups on a land in a fight.
#include "game/battle/look/GroupSeparation.h"
#include "game/battle/look/PressHighlight.h"

#include "tests/game/battle/BattleLand.h"

#include "game/battle/AppConstants.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace {

using battle_look::MAX_DRIFT_SPEED;
using battle_look::SeparationDisc;
using battle_look::separationDrift;

const glm::vec2 PLAYER_HALF(0.0f, -1.0f);  // the player's half lies behind a line facing +z

struct DriftCase {
    const char* name;
    std::vector<SeparationDisc> discs;  // the first is the one asked about
    glm::vec2 direction;                // of its drift; zero: no drift
};

class SeparationRule : public testing::TestWithParam<DriftCase> {};

TEST_P(SeparationRule, DriftsAwayOnlyFromRestingOverlappingGroupsOfItsSide) {
    const DriftCase& c = GetParam();
    const glm::vec2 drift = separationDrift(c.discs, 0, PLAYER_HALF);
    EXPECT_LE(glm::length(drift), MAX_DRIFT_SPEED + 1e-4f);
    if (c.direction == glm::vec2(0.0f)) {
        EXPECT_LT(glm::length(drift), 1e-5f) << drift.x << ", " << drift.y;
    } else {
        ASSERT_GT(glm::length(drift), 0.1f);
        EXPECT_GT(glm::dot(glm::normalize(drift), glm::normalize(c.direction)), 0.99f) << drift.x << ", " << drift.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeparationRule,
    testing::Values(
        DriftCase{"OverlapSideBySide", {{{-1.5f, -8.0f}, 2.6f, true, 0}, {{1.5f, -8.0f}, 2.6f, true, 0}}, {-1.0f, 0.0f}},
        DriftCase{"ApartEnough", {{{-2.7f, -8.0f}, 2.6f, true, 0}, {{2.7f, -8.0f}, 2.6f, true, 0}}, {0.0f, 0.0f}},
        DriftCase{"TheOtherSide", {{{-1.5f, -1.0f}, 2.6f, true, 0}, {{1.5f, -1.0f}, 2.6f, true, 1}}, {0.0f, 0.0f}},
        DriftCase{"ItselfFlying", {{{-1.5f, -8.0f}, 2.6f, false, 0}, {{1.5f, -8.0f}, 2.6f, true, 0}}, {0.0f, 0.0f}},
        DriftCase{"TheOtherFlying", {{{-1.5f, -8.0f}, 2.6f, true, 0}, {{1.5f, -8.0f}, 2.6f, false, 0}}, {0.0f, 0.0f}},
        // In front of the other, nearer the line: straight away would be over the line, so it stays.
        DriftCase{"NeverTowardsTheLine", {{{0.0f, -4.0f}, 2.6f, true, 0}, {{0.0f, -8.0f}, 2.6f, true, 0}}, {0.0f, 0.0f}},
        DriftCase{"BehindGoesBack", {{{0.0f, -8.0f}, 2.6f, true, 0}, {{0.0f, -4.0f}, 2.6f, true, 0}}, {0.0f, -1.0f}},
        // Diagonal: the sideways part of the way stays, the part towards the line goes.
        DriftCase{"DiagonalKeepsTheSideways", {{{1.0f, -4.0f}, 2.6f, true, 0}, {{-1.0f, -7.0f}, 2.6f, true, 0}}, {1.0f, 0.0f}},
        DriftCase{"OnOneSpotTheLaterGoesRight", {{{0.0f, -8.0f}, 2.6f, true, 0}, {{0.0f, -8.0f}, 2.6f, true, 0}}, {-1.0f, 0.0f}}),
    [](const testing::TestParamInfo<DriftCase>& info) { return std::string(info.param.name); });

TEST(SeparationRuleEdges, TwoOnOneSpotPartEachTheirOwnWay) {
    const std::vector<SeparationDisc> discs{{{0.0f, -8.0f}, 2.6f, true, 0}, {{0.0f, -8.0f}, 2.6f, true, 0}};
    const glm::vec2 first = separationDrift(discs, 0, PLAYER_HALF), second = separationDrift(discs, 1, PLAYER_HALF);
    EXPECT_LT(glm::dot(first, second), 0.0f);
}

TEST(SeparationRuleEdges, ManyNeighboursStillDriftNoFasterThanTheCap) {
    std::vector<SeparationDisc> discs{{{0.0f, -8.0f}, 2.6f, true, 0}};
    for (float x : {-1.0f, -0.5f, 0.3f})
        discs.push_back({{x, -6.5f}, 2.6f, true, 0});  // between it and the line: it backs away
    EXPECT_NEAR(glm::length(separationDrift(discs, 0, PLAYER_HALF)), MAX_DRIFT_SPEED, 1e-4f);
    EXPECT_EQ(separationDrift(discs, 9, PLAYER_HALF), glm::vec2(0.0f)) << "no disc of that index";
}

class GroupSeparationTest : public battle_test::BattleLand {};

TEST_F(GroupSeparationTest, CrowdedRestingGroupsDriftApartSlowlyWithoutCrossingOrCountingAsThrown) {
    battle_test::LandSpec layout;
    // Side by side, their crowds run into each other; one opponent far off.
    layout.groups = {{{-2.0f, 0.5f, -3.5f}, GroupType::Player},
                     {{2.0f, 0.5f, -3.5f}, GroupType::Player},
                     {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    ControlGroup& left = group(0);
    ControlGroup& right = group(1);
    // As the game's groups do: they slide just over the floor, held by no friction.
    for (ControlGroup* g : {&left, &right}) {
        g->getComponent<engine::Rigidbody>()->setUseGravity(false);
        g->transform().setPosition(g->transform().position() + glm::vec3(0.0f, 0.2f, 0.0f));
    }
    startFight();
    ASSERT_EQ(GameManager::gameState(), GameState::PLAYING);
    const float reach = left.separationRadius() + right.separationRadius();
    ASSERT_LT(glm::distance(left.transform().position(), right.transform().position()), reach);

    float fastest = 0.0f, nearestLine = -1e9f;
    const float start = glm::distance(left.transform().position(), right.transform().position());
    for (int frame = 0; frame < 6 * 60; ++frame) {
        frames(1);
        for (ControlGroup* g : {&left, &right}) {
            fastest = std::max(fastest, glm::length(g->getComponent<engine::Rigidbody>()->velocity()));
            nearestLine = std::max(nearestLine, g->transform().position().z);
            EXPECT_FALSE(g->isThrown());
            EXPECT_EQ(g->groupType(), GroupType::Player);
        }
    }
    // The drift eases off as the overlap closes: most of the way apart, never past the reach.
    const float now = glm::distance(left.transform().position(), right.transform().position());
    EXPECT_GE(now, start + 0.75f * (reach - start));
    EXPECT_LE(now, reach + 0.05f);
    EXPECT_LE(fastest, MAX_DRIFT_SPEED + 0.01f);
    EXPECT_LT(fastest, Tovik::AppConstants::STOP_DISTANCE);
    EXPECT_LE(nearestLine, -3.5f + 1e-3f) << "no group came nearer the line";
    EXPECT_TRUE(left.canMove());
    EXPECT_TRUE(right.canMove());
    EXPECT_EQ(count(GroupType::Player), 2);
}

TEST_F(GroupSeparationTest, OutsideTheFightNothingDrifts) {
    battle_test::LandSpec layout;
    layout.groups = {{{-1.0f, 0.5f, -6.0f}, GroupType::Player}, {{1.0f, 0.5f, -6.0f}, GroupType::Player},
                     {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    const glm::vec3 before = group(0).transform().position();
    frames(120);
    EXPECT_EQ(group(0).transform().position(), before);
}

// The ring goes around the group a press would take: hovering, holding, and not on the opponent's.
class PressHighlightTest : public battle_test::BattleLand {
protected:
    PressHighlight& makeHighlight() {
        engine::GameObject& root = engine::GameObject::create("Press Highlight");
        ring = &engine::GameObject::create("Ring");
        ring->transform().setParent(&root.transform(), false);
        ring->setActive(false);
        PressHighlight& highlight = root.addComponent<PressHighlight>();
        highlight.setController(playerController);
        highlight.setRing(ring);
        return highlight;
    }
    engine::GameObject* ring = nullptr;
};

TEST_F(PressHighlightTest, LightsTheGroupUnderThePointerWhileHoveringAndHeldOnly) {
    battle_test::LandSpec layout;
    layout.groups = {{{-8.0f, 0.5f, -8.0f}, GroupType::Player}, {{8.0f, 0.5f, -8.0f}, GroupType::Player},
                     {{0.0f, 0.5f, 8.0f}, GroupType::Opponent}};
    build(layout);
    PressHighlight& highlight = makeHighlight();
    ControlGroup& mine = group(0);
    ControlGroup& theirs = group(2);

    moveTo(mine.transform().position());
    EXPECT_EQ(highlight.highlighted(), nullptr) << "not before the fight";
    startFight();
    moveTo(mine.transform().position());
    EXPECT_EQ(highlight.highlighted(), &mine);
    EXPECT_EQ(PressHighlight::groupUnderPointer(*playerController), &mine);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_NEAR(ring->transform().position().x, mine.transform().position().x, 1e-4f);
    EXPECT_NEAR(ring->transform().localScale().x, mine.transform().lossyScale().x * 1.35f, 1e-3f);

    moveTo(theirs.transform().position());
    EXPECT_EQ(highlight.highlighted(), nullptr) << "a press there takes nothing";
    EXPECT_FALSE(ring->activeSelf());
    moveTo(glm::vec3(0.0f, 0.0f, -3.0f));
    EXPECT_EQ(highlight.highlighted(), nullptr) << "empty ground";

    // Held: the ring stays on the taken group while the finger pulls away from it.
    pressAt(mine.transform().position());
    moveTo(mine.transform().position() + glm::vec3(0.0f, 0.0f, -6.0f));
    EXPECT_EQ(highlight.highlighted(), &mine);
    release();
    frames(2);
    EXPECT_EQ(highlight.highlighted(), nullptr) << "a thrown group is not ready";
}

}  // namespace
