// The first land's throw hint as a player sees it, from real pixels: mid-pull, the white hand with its
// dark outline stands behind one of the player's groups and the aim line runs forward from the group in
// the aim's colour; once the player has thrown, neither shows again on the same spots.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/battle/AIController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/tutorial/ThrowHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::screenRectOf;

using ThrowHintScreens = game_shots::GameFrameTest;

const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color OUTLINE(0.15f, 0.15f, 0.2f, 1.0f);  // the painted hand's edge

engine::RectTransform& pictureOf(const ThrowHint& hint) {
    for (engine::RectTransform* rect : hint.gameObject().getComponentsInChildren<engine::RectTransform>())
        if (rect->gameObject().name() == "Picture") return *rect;
    throw std::logic_error("[ThrowHintScreens::pictureOf] The hint has no Picture.");
}

// A point of the painted hand sprite (0..1 across and up) on the screen.
glm::vec2 onPicture(const PixelRect& r, glm::vec2 uv) {
    return {static_cast<float>(r.x0) + uv.x * static_cast<float>(r.width()), static_cast<float>(r.y0) + uv.y * static_cast<float>(r.height())};
}

TEST_F(ThrowHintScreens, TheHandPullsBackWithTheAimLineAndIsGoneAfterTheFirstThrow) {
    bootGame();
    playWithBot({.skill = 0.6, .idle = true, .seed = 1});  // it presses go-to-war and never throws
    ASSERT_TRUE(advanceUntil([] { return GameManager::gameState() == GameState::PLAYING; }, 10 * 60));
    bot.reset();
    // The opponent's aim line shares the colours of ours and its throws knock our groups about.
    AIController* opponent = engine::findObjectOfType<AIController>();
    ASSERT_NE(opponent, nullptr);
    engine::destroyImmediate(opponent->gameObject());

    ThrowHint* hint = engine::findObjectOfType<ThrowHint>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return hint->pose().aiming && hint->pose().pull > 0.6f; }, 5 * 60));
    ControlGroup* target = hint->target();
    ASSERT_NE(target, nullptr);
    auto pulling = shot("mid-pull");
    const float pulled = hint->pose().pull;

    // The same line the player's drag draws: the controller's material, here from the group forward.
    engine::LineRenderer* line = hint->gameObject().getComponent<engine::LineRenderer>();
    GroupController* controller = engine::findObjectOfType<GroupController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(line->sharedMaterial(), controller->getComponent<engine::LineRenderer>()->sharedMaterial());
    const Color aimColor = line->sharedMaterial()->color();
    const std::vector<glm::vec3> ends = line->worldPositions();
    ASSERT_EQ(ends.size(), 2u);
    const PixelRect picture = screenRectOf(pictureOf(*hint));
    ASSERT_GT(picture.height(), 100);
    EXPECT_LT(hint->fingertip().y, toScreen(target->transform().position()).y) << "the finger pulls back, down the screen";

    auto lineShown = [&](const engine::Texture& image) -> ::testing::AssertionResult {
        for (float t : {0.4f, 0.55f, 0.7f, 0.85f}) {
            const glm::vec2 s = toScreen(ends[0] + (ends[1] - ends[0]) * t);
            const Color c = colorAt(image, s, 1);
            if (colorDistance(c, aimColor) > 0.05f)
                return ::testing::AssertionFailure() << "at t = " << t << " (" << s.x << ", " << s.y << ") " << rgb(c)
                                                     << " instead of the aim line's " << rgb(aimColor);
        }
        return ::testing::AssertionSuccess();
    };
    // White in the palm and up the finger, the dark edge at the fingertip, the ground beside the finger.
    auto handShown = [&](const engine::Texture& image) -> ::testing::AssertionResult {
        for (const glm::vec2 uv : {glm::vec2(0.55f, 0.37f), glm::vec2(0.47f, 0.72f), glm::vec2(0.66f, 0.45f)}) {
            const glm::vec2 s = onPicture(picture, uv);
            if (const Color c = colorAt(image, s); colorDistance(c, WHITE) > 0.08f)
                return ::testing::AssertionFailure() << "the hand at (" << s.x << ", " << s.y << ") shows " << rgb(c) << ", not white";
        }
        const glm::vec2 tip = onPicture(picture, {0.47f, 0.927f});
        if (const Color c = colorAt(image, tip, 0); colorDistance(c, OUTLINE) > 0.2f)
            return ::testing::AssertionFailure() << "the fingertip's edge at (" << tip.x << ", " << tip.y << ") shows " << rgb(c);
        const glm::vec2 beside = onPicture(picture, {0.22f, 0.85f});
        if (const Color c = colorAt(image, beside); colorDistance(c, WHITE) < 0.2f)
            return ::testing::AssertionFailure() << "white beside the finger at (" << beside.x << ", " << beside.y << ")";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(handShown(*pulling));
    EXPECT_TRUE(lineShown(*pulling));

    // The player throws another of their groups, away from where the hint was shown.
    ControlGroup* other = nullptr;
    float farthest = 0.0f;
    for (ControlGroup* group : engine::findObjectsOfType<ControlGroup>()) {
        const float d = glm::distance(group->transform().position(), target->transform().position());
        if (group->groupType() == GroupType::Player && group->canMove() && d > farthest) {
            farthest = d;
            other = group;
        }
    }
    ASSERT_NE(other, nullptr);
    const glm::vec3 centre = other->transform().position();
    const glm::vec2 grip = toScreen(centre), back = toScreen(centre + glm::vec3(0.0f, -1.0f, -6.0f));
    const std::uint64_t press = scheduleDrag(grip, back);
    input->pointerUp(press + 9);
    advance(10);
    ASSERT_EQ(GroupController::throwCount(), 1);

    // Where the hand and the line were, at the moment the next showing would hold the same pull
    // (a showing starts over when a finger lifts): the arena as it is.
    int frame = 0;
    while (ThrowHint::poseAt(static_cast<float>(frame) / 60.0f).pull < pulled) ++frame;
    advance(static_cast<std::uint64_t>(frame + static_cast<int>(ThrowHint::CYCLE * 60.0f + 0.5f)));
    auto after = shot("after-the-first-throw");
    EXPECT_FALSE(hint->showing());
    EXPECT_FALSE(handShown(*after));
    EXPECT_FALSE(lineShown(*after));
    for (const glm::vec2 uv : {glm::vec2(0.55f, 0.37f), glm::vec2(0.47f, 0.72f)})
        EXPECT_GT(colorDistance(colorAt(*after, onPicture(picture, uv)), WHITE), 0.2f);
}

}  // namespace
