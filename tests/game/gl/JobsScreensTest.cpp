// The jobs scene as a person sees it: nothing at level 1, at level 2 the once-per-installation job's
// banner and then, only after it is done, the level job's, and no banner at level 3.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/gallery/jobs/JobsDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using engine::Color;
using game_shots::PixelRect;
using game_shots::shareNear;

const Color BANNER(0.18f, 0.62f, 0.34f, 1.0f);  // content/scenes/gallery/Jobs.json

class JobsScreens : public game_shots::GalleryFrameTest {
protected:
    JobsDemo& demo() const { return *engine::findObjectOfType<JobsDemo>(); }
    std::string banner() const {
        engine::GameObject* label = engine::GameObject::find("Label");
        return label && label->activeInHierarchy() ? label->getComponent<engine::Text>()->text() : std::string("none");
    }
    // Where the banner is drawn, found while it shows.
    PixelRect bannerArea() const {
        return game_shots::screenRectOf(*engine::rectTransformOf(*engine::GameObject::find("Banner"))).inset(4);
    }
};

TEST_F(JobsScreens, TheLevelTwoJobsRunOneAfterTheOtherAndOnlyOnce) {
    bootScene("jobs");
    advanceSeconds(1.8);  // level 2 came at 1.5 s; the first job works for 0.6 s
    ASSERT_EQ(demo().level(), 2);
    const PixelRect area = bannerArea();
    auto first = shot("level-2-welcome");
    EXPECT_EQ(banner(), "running: welcome");
    EXPECT_GT(shareNear(*first, BANNER, 0.05f, area), 0.6f) << "the banner " << area;

    advanceSeconds(0.6);
    auto second = shot("level-2-tip");
    EXPECT_EQ(banner(), "running: tip");
    EXPECT_GT(shareNear(*second, BANNER, 0.05f, area), 0.6f);

    advanceSeconds(0.9);  // level 3: nothing due
    ASSERT_EQ(demo().level(), 3);
    auto third = shot("level-3");
    EXPECT_EQ(banner(), "none");
    EXPECT_LT(shareNear(*third, BANNER, 0.05f, area), 0.01f) << "no banner at level 3";

    advanceSeconds(3.5);  // past level 5
    const auto& lines = demo().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level 2, menu: welcome runs"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level 4, menu: tip runs"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level 3, menu: nothing due"), 1);
    EXPECT_EQ(engine::Preferences::getInt("TimeBasedAction_welcomeONE_TIMEMIN_LEVEL"), 1);
    EXPECT_EQ(engine::Preferences::getInt("TimeBasedAction_tipFREQUENCYLEVEL_BASED"), 4);
}

TEST_F(JobsScreens, NothingRunsAtLevelOne) {
    bootScene("jobs");
    advanceSeconds(0.8);
    ASSERT_EQ(demo().level(), 1);
    auto frame = shot("level-1");
    EXPECT_EQ(banner(), "none");
    EXPECT_LT(shareNear(*frame, BANNER, 0.05f, game_shots::wholeImage(*frame)), 0.001f);
    EXPECT_THAT(demo().lines(), ::testing::Contains("Level 1, menu: nothing due"));
}

}  // namespace
