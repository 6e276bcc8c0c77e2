// A throw as a player sees it, from real pixels: mid-pull the aim line shows a bright core held apart
// from the ground by a dark edge, and the landing marker rings the spot where the group would rest; and
// when a fight ends while the opponent aims, its line is not left standing under the victory band.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/AIController.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/battle/LandInPlay.h"
#include "game/map/hud/EndGamePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;

using ThrowFeelScreens = game_shots::GameFrameTest;

bool onScreen(glm::vec2 p, int margin = 4) {
    return p.x >= margin && p.y >= margin && p.x < game_shots::GameFrameTest::WIDTH - margin && p.y < game_shots::GameFrameTest::HEIGHT - margin;
}

ControlGroup* readyGroupOf(GroupType side) {
    for (const auto& ref : LandInPlay::current()->groups())
        if (ref && ref->groupType() == side && ref->canMove()) return ref.get();
    return nullptr;
}

// Walking out from the line's middle across it on the screen: the core's colour, then within a few
// pixels the dark edge, then neither (the ground), on both sides.
::testing::AssertionResult edgedAcross(const engine::Texture& image, glm::vec2 centre, glm::vec2 across, const Color& core,
                                       const Color& edge) {
    for (float side : {1.0f, -1.0f}) {
        int leftCore = -1, firstEdge = -1, pastEdge = -1;
        for (int k = 0; k <= 24; ++k) {
            const glm::vec2 p = centre + across * (side * static_cast<float>(k));
            const Color c = image.getPixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
            const bool isCore = colorDistance(c, core) < 0.12f, isEdge = colorDistance(c, edge) < 0.12f;
            if (leftCore < 0 && !isCore) leftCore = k;
            if (leftCore >= 0 && firstEdge < 0 && isEdge) firstEdge = k;
            if (firstEdge >= 0 && !isEdge && !isCore) {
                pastEdge = k;
                break;
            }
        }
        if (leftCore <= 0) return ::testing::AssertionFailure() << "no core of " << rgb(core) << " at the line's middle";
        if (firstEdge < 0 || firstEdge > leftCore + 2)
            return ::testing::AssertionFailure() << "side " << side << ": the core ends " << leftCore << " px out with no dark edge "
                                                 << rgb(edge) << " after it";
        if (pastEdge < 0 || pastEdge - firstEdge < 2)
            return ::testing::AssertionFailure() << "side " << side << ": the edge is " << (pastEdge - firstEdge) << " px wide";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ThrowFeelScreens, AHeldPullShowsAnEdgedLineAndTheMarkerWhereTheGroupWillRest) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = true, .seed = 1});  // it presses go-to-war, then leaves the pulling to us
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
    bot.reset();
    AIController* opponent = engine::findObjectOfType<AIController>();
    ASSERT_NE(opponent, nullptr);
    opponent->gameObject().setActive(false);  // its line and arrow would cross ours

    ControlGroup* group = readyGroupOf(GroupType::Player);
    ASSERT_NE(group, nullptr);
    GroupController* controller = engine::findObjectOfType<GroupController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->landingMarker(), nullptr) << "the content gives the controller its marker";
    engine::LineRenderer* line = controller->getComponent<engine::LineRenderer>();
    const Color core = line->sharedMaterial()->color();
    engine::Transform* edgeAt = controller->transform().find("Aim Outline");
    ASSERT_NE(edgeAt, nullptr);
    const Color edge = edgeAt->gameObject().getComponent<engine::LineRenderer>()->sharedMaterial()->color();
    EXPECT_GT(colorDistance(core, edge), 0.6f) << "a bright core on a dark edge";

    // A short pull back and to the side: a throw that rests in the open, on the screen.
    const glm::vec3 centre = group->transform().position();
    const glm::vec3 fingerOnGround = centre + glm::vec3(2.5f, -centre.y, -6.5f);  // the line runs well past the crowd
    const glm::vec2 grip = toScreen(centre), finger = toScreen(fingerOnGround);
    auto beforePress = shot("before-press");
    scheduleDrag(grip, finger);
    advance(10);
    ASSERT_TRUE(controller->isSelected()) << "the press at (" << grip.x << ", " << grip.y << ") picked no group";
    auto held = shot("held-pull");

    // The line: edged on both sides, a little past the group's crowd.
    const std::vector<glm::vec3> ends = line->worldPositions();
    ASSERT_EQ(ends.size(), 2u);
    for (float t : {0.6f, 0.8f}) {
        const glm::vec2 a = toScreen(ends[0]), b = toScreen(ends[1]);
        const glm::vec2 along = glm::normalize(b - a);
        const glm::vec2 mid = toScreen(ends[0] + (ends[1] - ends[0]) * t);
        EXPECT_TRUE(edgedAcross(*held, mid, {-along.y, along.x}, core, edge)) << "at t = " << t;
        EXPECT_FALSE(edgedAcross(*beforePress, mid, {-along.y, along.x}, core, edge)) << "no line before the press, t = " << t;
    }

    // The marker: on the ground where the prediction puts it, a ring in the core's colour round an
    // open middle.
    const auto predicted = controller->predictedRest(controller->calcForceDir());
    ASSERT_TRUE(predicted.has_value());
    const glm::vec3 marker = controller->landingMarker()->position();
    EXPECT_LT(glm::distance(marker, *predicted), 1e-3f);
    EXPECT_GT(glm::distance(marker, centre), 4.0f) << "the marker stands off the group, where it will fly to";
    const glm::vec3 ground = marker - glm::vec3(0.0f, centre.y - 0.1f, 0.0f);
    ASSERT_TRUE(onScreen(toScreen(ground))) << "the rest point is on the screen";
    int ringShown = 0, ringBefore = 0;
    for (float angle : {0.0f, 1.57f, 3.14f, 4.71f}) {
        const glm::vec2 s = toScreen(ground + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 1.12f);
        if (colorDistance(colorAt(*held, s, 1), core) < 0.1f) ++ringShown;
        if (colorDistance(colorAt(*beforePress, s, 1), core) < 0.1f) ++ringBefore;
    }
    EXPECT_GE(ringShown, 3) << "the marker's ring round (" << toScreen(ground).x << ", " << toScreen(ground).y << ")";
    EXPECT_EQ(ringBefore, 0);
    EXPECT_GT(colorDistance(colorAt(*held, toScreen(ground), 1), core), 0.1f) << "the ring is open in the middle";
}

TEST_F(ThrowFeelScreens, AnEndDuringTheOpponentsAimLeavesNoLineUnderTheVictoryBand) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = true, .seed = 1});
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
    bot.reset();
    AIController* opponent = engine::findObjectOfType<AIController>();
    ASSERT_NE(opponent, nullptr);
    engine::LineRenderer* line = opponent->getComponent<engine::LineRenderer>();
    const Color core = line->sharedMaterial()->color();
    // Half-way through an aim.
    ASSERT_TRUE(advanceUntil([&] { return line->positionCount() == 2 && glm::distance(line->getPosition(0), line->getPosition(1)) > 6.0f; },
                             15 * 60));
    auto aiming = shot("aiming");

    // Every group of the player's side steps over the line: the player's ground is empty, the player wins.
    const CheckPoint& cp = *LandInPlay::current()->checkPoints().front();
    const glm::vec3 at = cp.transform().position(), forward = cp.transform().forward();
    for (const auto& g : LandInPlay::current()->groups()) {
        if (!g || g->groupType() != GroupType::Player) continue;
        const glm::vec3 p = g->transform().position();
        const glm::vec3 across = p + forward * (2.0f * glm::dot(at - p, forward) + 2.0f);
        g->getComponent<engine::Rigidbody>()->setPosition(across);
        g->transform().setPosition(across);
    }
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::END_GAME; }, 60));
    ASSERT_EQ(GameManager::winningTeam, Teams::PLAYER);
    // Right after the end, and while the band slides in over the arena.
    advance(3);
    ASSERT_EQ(GameManager::gameState(), GameState::END_GAME);
    auto justEnded = shot("just-ended");
    advanceSeconds(EndGamePanel::SLIDE_DELAY + EndGamePanel::SLIDE_SECONDS * 0.5);
    ASSERT_EQ(GameManager::gameState(), GameState::END_GAME);
    auto sliding = shot("band-sliding-in");
    ASSERT_EQ(line->positionCount(), 2) << "the aim keeps its state until the map returns";

    EndGamePanel* victory = nullptr;
    for (EndGamePanel* panel : engine::findObjectsOfType<EndGamePanel>())
        if (panel->gameObject().name() == "Victory Panel") victory = panel;
    ASSERT_NE(victory, nullptr);
    ASSERT_NE(victory->bandTransform(), nullptr);
    const PixelRect band = screenRectOf(static_cast<engine::RectTransform&>(*victory->bandTransform()));
    auto underBand = [&](glm::vec2 s) {
        return s.x > band.x0 - 6 && s.x < band.x1 + 6 && s.y > band.y0 - 6 && s.y < band.y1 + 6;
    };

    // Points of the line: the core's colour while it aimed, none of it after the end (where the band
    // does not cover them).
    const std::vector<glm::vec3> ends = line->worldPositions();
    int probed = 0, shownWhileAiming = 0, shownAfter = 0, probedSliding = 0, shownSliding = 0;
    for (float t : {0.35f, 0.5f, 0.65f, 0.8f}) {
        const glm::vec2 s = toScreen(ends[0] + (ends[1] - ends[0]) * t);
        if (!onScreen(s)) continue;
        ++probed;
        if (colorDistance(colorAt(*aiming, s, 1), core) < 0.1f) ++shownWhileAiming;
        if (colorDistance(colorAt(*justEnded, s, 1), core) < 0.1f) ++shownAfter;
        if (underBand(s)) continue;
        ++probedSliding;
        if (colorDistance(colorAt(*sliding, s, 1), core) < 0.1f) ++shownSliding;
    }
    ASSERT_GE(probed, 3) << "the line is on the screen";
    EXPECT_EQ(shownWhileAiming, probed) << "the opponent's line was drawn while it aimed";
    EXPECT_EQ(shownAfter, 0) << "the opponent's line stands frozen after the end of the fight";
    EXPECT_EQ(shownSliding, 0) << "and beside the band as it slides in (" << probedSliding << " points beside it)";
    const glm::vec2 arrow = toScreen(opponent->arrowHead()->position());
    if (onScreen(arrow)) {
        EXPECT_LT(colorDistance(colorAt(*aiming, arrow, 1), core), 0.1f) << "its arrow head while it aimed";
        EXPECT_GT(colorDistance(colorAt(*justEnded, arrow, 1), core), 0.1f) << "nor its arrow head after";
    }
}

}  // namespace
