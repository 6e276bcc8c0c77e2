// The stage, the scene the gallery's 3D scenes start from: its character stands on its ground under the sky.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::rgb;

class StageScreens : public game_shots::GalleryFrameTest {};

TEST_F(StageScreens, TheCharacterStandsOnTheGroundUnderTheSky) {
    bootScene("stage");
    advance(2);
    auto frame = shot("stage");
    const Color legs = colorAt(*frame, toScreen({0.25f, 0.3f, 0.0f}));  // the left leg, scaled by 2
    const Color ground = colorAt(*frame, toScreen({2.0f, 0.0f, 3.0f}));
    const Color sky = colorAt(*frame, {270.0f, 800.0f});
    EXPECT_LT(colorDistance(legs, Color(0.16f, 0.16f, 0.2f, 1.0f)), 0.1f) << rgb(legs);
    EXPECT_GT(ground.g, ground.r + 0.1f) << "green ground " << rgb(ground);
    EXPECT_LT(colorDistance(sky, Color(0.45f, 0.72f, 0.92f, 1.0f)), 0.03f) << rgb(sky);
}

}  // namespace
