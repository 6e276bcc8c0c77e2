// The map's look pieces on their own: the conquered banner's text, the button's place by screen shape,
// and a flag turning to the camera about the vertical axis only.
#include "game/map/look/ContinentCelebration.h"
#include "game/map/look/FlagFacing.h"
#include "game/map/look/WarButtonPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using MapLookTest = testing_support::WorldTest;

TEST_F(MapLookTest, TheBannerPutsTheContinentsNameInItsPlace) {
    // Without a language loaded a text reads as its key, the English one.
    EXPECT_EQ(ContinentCelebration::bannerText("Europe"), "Europe conquered!");
    EXPECT_EQ(ContinentCelebration::bannerText("Americas"), "Americas conquered!");
}

TEST_F(MapLookTest, TheButtonTakesTheLandscapePlaceOnlyOnAWideScreen) {
    engine::GameObject& holder = engine::GameObject::create("Placement");
    const WarButtonPlacement& placement = holder.addComponent<WarButtonPlacement>();
    struct Case {
        int width, height;
        bool landscape;
    };
    const WarButtonPlacement::Place portrait = placement.placeFor(540, 960);
    const WarButtonPlacement::Place landscape = placement.placeFor(960, 540);
    ASSERT_NE(portrait.position, landscape.position);
    for (const Case& c : {Case{540, 960, false}, Case{960, 540, true}, Case{600, 600, false}, Case{601, 600, true}}) {
        const WarButtonPlacement::Place p = placement.placeFor(c.width, c.height);
        const WarButtonPlacement::Place& expected = c.landscape ? landscape : portrait;
        EXPECT_EQ(p.anchor, expected.anchor) << c.width << "x" << c.height;
        EXPECT_EQ(p.position, expected.position) << c.width << "x" << c.height;
    }
}

TEST_F(MapLookTest, AFlagTurnsToTheCameraAboutTheVerticalOnly) {
    world->moduleOrAdd<engine::RenderModule>();  // drawn (on the null backend): the turn is for the picture
    engine::GameObject& eye = engine::GameObject::create("Eye");
    eye.setTag("MainCamera");
    eye.addComponent<engine::Camera>();
    engine::GameObject& flag = engine::GameObject::create("Flag");
    flag.addComponent<FlagFacing>();
    flag.transform().setPosition({2, 0, 3});
    struct Case {
        glm::vec3 camera;
    };
    for (const Case& c : {Case{{2, 40, -30}}, Case{{40, 60, 3}}, Case{{-10, 5, 20}}}) {
        eye.transform().setPosition(c.camera);
        frames(1);
        const glm::vec3 face = flag.transform().rotation() * glm::vec3(0, 0, -1);  // where the cloth looks
        glm::vec3 toCamera = c.camera - flag.transform().position();
        toCamera.y = 0;
        EXPECT_NEAR(glm::dot(face, glm::normalize(toCamera)), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length((flag.transform().rotation() * glm::vec3(0, 1, 0)) - glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << "upright";
    }
}

}  // namespace
