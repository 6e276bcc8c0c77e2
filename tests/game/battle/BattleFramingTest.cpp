// The battle camera for the screen's shape, on the shipped game: upright and wide, the whole arena shows
// (wide, under the score header), a full pull from the back row keeps the finger on the screen, and the
// marker takes its place for the screen it is on.
#include "game/battle/look/BattleFraming.h"

#include "tests/game/support/HeadlessGame.h"

#include "game/battle/CheckPoint.h"
#include "game/battle/GameManager.h"
#include "game/battle/LandInPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>

namespace {

constexpr float HALF_WIDTH = 14.0f, HALF_DEPTH = 22.0f, BORDER = 2.0f, BORDER_HEIGHT = 3.0f;
constexpr float BACK_ROW = 7.0f + 7.5f + 0.8f;  // the farthest a land sets a group from the line
constexpr float LONGEST_PULL = 12.5f * 1.1f;    // the slingshot's longest pull and a finger's overshoot

struct ScreenCase {
    int width, height;
};

class BattleFramingScreens : public testing::TestWithParam<ScreenCase> {};

TEST_P(BattleFramingScreens, TheWholeArenaShowsUnderTheHeaderAndAFullPullStaysOnTheScreen) {
    const ScreenCase screen = GetParam();
    game_test::HeadlessGame game("framing-" + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    engine::Screen::setSize(screen.width, screen.height);
    ASSERT_TRUE(game.startBattle());
    game.runSeconds(2.5);  // the flight has landed, from however far the map camera stands

    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The marker stands for this screen, and the camera has flown to it.
    engine::Transform* marker = LandInPlay::current()->cameraMarker();
    ASSERT_NE(marker, nullptr);
    const BattleFraming* framing = marker->getComponent<BattleFraming>();
    ASSERT_NE(framing, nullptr);
    EXPECT_EQ(marker->localPosition(), framing->positionFor(screen.width, screen.height));
    EXPECT_NE(framing->positionFor(540, 960), framing->positionFor(960, 540));
    EXPECT_LT(glm::distance(camera->transform().position(), marker->position()), 1e-3f);
    const engine::Transform& land = *LandInPlay::current()->checkPoints().front()->transform().parent();
    auto seen = [&](glm::vec3 local) {
        const glm::vec3 s = camera->worldToScreenPoint(land.position() + local);
        return glm::vec3(s.x, s.y, s.z);
    };
    float headerBottom = static_cast<float>(screen.height);
    for (engine::RectTransform* rect : engine::findObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == "Score Header") headerBottom = rect->getWorldCorners()[0].y;
    ASSERT_LT(headerBottom, static_cast<float>(screen.height));

    // The arena's outer corners, borders included, and the far border's top.
    for (float x : {-HALF_WIDTH - BORDER, HALF_WIDTH + BORDER})
        for (float z : {-HALF_DEPTH - BORDER, HALF_DEPTH + BORDER})
            for (float y : {0.0f, BORDER_HEIGHT}) {
                const glm::vec3 s = seen({x, y, z});
                if (screen.width > screen.height) {  // wide: everything
                    EXPECT_GT(s.z, 0.0f);
                    EXPECT_GE(s.x, 0.0f) << x << ", " << y << ", " << z;
                    EXPECT_LE(s.x, static_cast<float>(screen.width)) << x << ", " << y << ", " << z;
                    EXPECT_GE(s.y, 0.0f) << x << ", " << y << ", " << z;
                    EXPECT_LE(s.y, static_cast<float>(screen.height)) << x << ", " << y << ", " << z;
                }
            }
    // Upright the arena fills the width at the line; its floor's far end and the opponent's back row show.
    const glm::vec3 farFloor = seen({0.0f, 0.0f, HALF_DEPTH});
    EXPECT_LE(farFloor.y, static_cast<float>(screen.height));
    const glm::vec3 opponentsBack = seen({0.0f, 2.0f, BACK_ROW});
    EXPECT_LT(opponentsBack.y, headerBottom) << "the opponent's back row stands under the score header";
    if (screen.height > screen.width) {
        EXPECT_GE(seen({-HALF_WIDTH, 0.0f, 0.0f}).x, 0.0f);
        EXPECT_LE(seen({HALF_WIDTH, 0.0f, 0.0f}).x, static_cast<float>(screen.width));
        EXPECT_GT(seen({HALF_WIDTH, 0.0f, 0.0f}).x - seen({-HALF_WIDTH, 0.0f, 0.0f}).x, 0.85f * static_cast<float>(screen.width));
    }
    for (float x : {-8.8f, 0.0f, 8.8f}) {
        const glm::vec3 finger = seen({x, 0.0f, -BACK_ROW - LONGEST_PULL});
        EXPECT_GE(finger.y, 1.0f) << "a full pull from (" << x << ", " << -BACK_ROW << ") ends off the screen";
        EXPECT_GE(finger.x, 1.0f);
        EXPECT_LE(finger.x, static_cast<float>(screen.width - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleFramingScreens, testing::Values(ScreenCase{540, 960}, ScreenCase{960, 540}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
