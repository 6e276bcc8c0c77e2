// A battle as a player holding the phone upright sees it, from real pixels: the characters stand tall
// enough to tell apart, a full pull from the back row keeps the finger on the screen, and the group a
// press would take lights up under the pointer, hovering and held, and nowhere else.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/AIController.h"
#include "game/battle/CharacterController.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/battle/LandInPlay.h"
#include "game/battle/look/PressHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::rgb;

constexpr float LONGEST_PULL = 12.5f * 1.1f;  // the slingshot's longest pull, with a finger's overshoot
constexpr float BACK_ROW = 7.0f + 7.5f + 0.8f; // the farthest a normal land puts a group from the line

std::vector<ControlGroup*> readyPlayerGroups() {
    std::vector<ControlGroup*> out;
    if (const LandInPlay* land = LandInPlay::current())
        for (const auto& ref : land->groups())
            if (ControlGroup* g = ref.get(); g && g->groupType() == GroupType::Player && g->canMove()) out.push_back(g);
    return out;
}

bool onScreen(glm::vec2 p) { return p.x >= 1 && p.y >= 1 && p.x <= game_shots::GameFrameTest::WIDTH - 1 && p.y <= game_shots::GameFrameTest::HEIGHT - 1; }

// The character on the left of its ring (at 180 degrees): nothing of its group stands in front of it on the
// screen, and its badge stands on the other side.
engine::GameObject& leftmostCharacter(ControlGroup& group) {
    engine::GameObject* best = nullptr;
    for (std::size_t i = 0; i < group.transform().childCount(); ++i) {
        engine::Transform* child = group.transform().child(i);
        if (!child->getComponent<CharacterController>()) continue;
        if (!best || child->position().x < best->transform().position().x) best = &child->gameObject();
    }
    if (!best) throw std::logic_error("[BattleLookScreens::leftmostCharacter] The group has no characters.");
    return *best;
}

class BattleLookScreens : public game_shots::GameFrameTest {
protected:
    void fight() {
        bootGame();
        playWithBot({.skill = 0.6, .idle = true, .seed = 1});
        ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
        bot.reset();
        AIController* opponent = engine::findObjectOfType<AIController>();
        ASSERT_NE(opponent, nullptr);
        engine::destroyImmediate(opponent->gameObject());
        advance(30);  // the camera has landed and the groups stand still
    }
};

// The rows of the frame where hiding the character changes a pixel, inside a column around it.
int measuredHeight(const engine::Texture& with, const engine::Texture& without, glm::vec2 feet, glm::vec2 head) {
    const int x0 = static_cast<int>(std::min(feet.x, head.x)) - 14, x1 = static_cast<int>(std::max(feet.x, head.x)) + 14;
    const int y0 = static_cast<int>(feet.y) - 20, y1 = static_cast<int>(head.y) + 30;
    int low = 1 << 30, high = -1;
    for (int y = std::max(0, y0); y < std::min(with.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(with.width(), x1); ++x)
            if (colorDistance(with.getPixel(x, y), without.getPixel(x, y)) > 0.2f) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    return high < 0 ? 0 : high - low + 1;
}

TEST_F(BattleLookScreens, ACharacterStandsAtLeast24PixelsTallAndAFullPullFromTheBackRowStaysOnTheScreen) {
    fight();
    const std::vector<ControlGroup*> groups = readyPlayerGroups();
    ASSERT_FALSE(groups.empty());
    // The one the camera sees from farthest: the smallest on the screen.
    ControlGroup* far = *std::max_element(groups.begin(), groups.end(), [](ControlGroup* a, ControlGroup* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    engine::GameObject& character = leftmostCharacter(*far);
    const glm::vec3 foot = character.transform().position();
    const glm::vec2 feet = toScreen(foot), head = toScreen(foot + glm::vec3(0.0f, 2.1f, 0.0f));

    auto with = shot("characters");
    character.setActive(false);
    auto without = shot("one-character-hidden");
    character.setActive(true);
    const int height = measuredHeight(*with, *without, feet, head);
    EXPECT_GE(height, 24) << "the character at (" << feet.x << ", " << feet.y << ") stands " << height << " px tall";
    EXPECT_LE(height, 80) << "more than one character changed";

    // The framing is the same on every land: from the farthest a normal land sets a group, straight back.
    const engine::Transform& land = *LandInPlay::current()->checkPoints().front()->transform().parent();
    for (float x : {-8.8f, 0.0f, 8.8f}) {
        const glm::vec3 group = land.position() + glm::vec3(x, 1.0f, -BACK_ROW);
        const glm::vec2 grip = toScreen(group), finger = toScreen(land.position() + glm::vec3(x, 0.0f, -BACK_ROW - LONGEST_PULL));
        EXPECT_TRUE(onScreen(grip)) << x;
        EXPECT_TRUE(onScreen(finger)) << "a full pull from (" << x << ", " << -BACK_ROW << ") ends at (" << finger.x << ", " << finger.y << ")";
    }
    // The arena fills the width at the line: its side borders stand near the screen's edges.
    const glm::vec2 left = toScreen(land.position() + glm::vec3(-14.0f, 0.0f, 0.0f)), right = toScreen(land.position() + glm::vec3(14.0f, 0.0f, 0.0f));
    EXPECT_GE(left.x, 0.0f);
    EXPECT_LE(right.x, static_cast<float>(WIDTH));
    EXPECT_GT(right.x - left.x, 0.85f * WIDTH);
}

TEST_F(BattleLookScreens, TheGroupAPressWouldTakeLightsUpWhileHoveredAndHeld) {
    fight();
    PressHighlight* highlight = engine::findObjectOfType<PressHighlight>();
    GroupController* controller = engine::findObjectOfType<GroupController>();
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(controller, nullptr);
    const std::vector<ControlGroup*> groups = readyPlayerGroups();
    ASSERT_FALSE(groups.empty());
    ControlGroup& group = *groups.front();
    const glm::vec3 centre = group.transform().position();
    const Color glow = highlight->gameObject().transform().child(0)->gameObject().getComponent<engine::MeshRenderer>()->sharedMaterial()->color();
    // On the floor just in front of and behind the crowd, where the ring's band is brightest.
    const float band = 0.78f * 0.5f * 1.35f * group.transform().lossyScale().x;
    const std::vector<glm::vec2> ring = {toScreen(centre + glm::vec3(0.0f, -0.94f, -band)), toScreen(centre + glm::vec3(0.0f, -0.94f, band))};
    auto lit = [&](const engine::Texture& image, std::size_t points) -> ::testing::AssertionResult {
        for (std::size_t i = 0; i < points; ++i) {
            const Color c = colorAt(image, ring[i], 1);
            if (colorDistance(c, glow) > 0.15f)
                return ::testing::AssertionFailure() << "at (" << ring[i].x << ", " << ring[i].y << ") " << rgb(c) << ", not the glow " << rgb(glow);
        }
        return ::testing::AssertionSuccess();
    };

    // The pointer over empty ground between the groups and the line.
    input->pointerMove(input->nextFrame(), toScreen(centre + glm::vec3(0.0f, -1.0f, 5.5f)));
    advance(2);
    auto idle = shot("pointer-on-the-ground");
    EXPECT_EQ(highlight->highlighted(), nullptr);
    EXPECT_FALSE(lit(*idle, 1));

    input->pointerMove(input->nextFrame(), toScreen(centre));
    advance(2);
    auto hover = shot("hover");
    EXPECT_EQ(highlight->highlighted(), &group);
    EXPECT_EQ(PressHighlight::groupUnderPointer(*controller), &group) << "the group a press picks";
    EXPECT_TRUE(lit(*hover, 2));

    const glm::vec2 grip = toScreen(centre), back = toScreen(centre + glm::vec3(1.0f, -1.0f, -7.0f));
    scheduleDrag(grip, back, 6);
    advance(8);
    ASSERT_TRUE(controller->isSelected());
    auto held = shot("held");
    EXPECT_EQ(highlight->highlighted(), &group) << "the finger has left the group, the ring stays on it";
    EXPECT_TRUE(lit(*held, 1));
}

}  // namespace
