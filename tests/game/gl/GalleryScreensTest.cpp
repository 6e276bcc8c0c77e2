// The gallery as a person steps through it: N covers the screen with the loading screen, and once
// the cover lifts both the scene and the caption are the next row's.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/gallery/GalleryScenes.h"

#include "framework/scenes/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using game_shots::PixelRect;
using game_shots::shareNear;

const Color OVERVIEW_BACKGROUND(0.12f, 0.16f, 0.26f, 1.0f);  // content/scenes/gallery/Overview.json
const Color COVER(0.08f, 0.1f, 0.16f, 1.0f);                 // the shell's transition image, opaque
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// Below the caption (the top 95 pixels) and above the overview's text: its background only.
const PixelRect SKY_BAND{0, 780, 540, 850};
const PixelRect CAPTION{0, 870, 540, 960};
const PixelRect TITLE{20, 905, 260, 950};  // "<name>  <place>/<count>" in white

class GalleryScreens : public game_shots::GalleryFrameTest {};

TEST_F(GalleryScreens, NextKeyChangesSceneAndCaptionBehindTheLoadingScreen) {
    const auto scenes = galleryScenes();
    ASSERT_GE(scenes.size(), 2u);
    const GalleryScene* overview = findGalleryScene("overview");
    ASSERT_NE(overview, nullptr);
    const std::size_t row = static_cast<std::size_t>(overview - scenes.data()), nextRow = (row + 1) % scenes.size();
    const std::string first(overview->name), second(scenes[nextRow].name);
    const std::string count = std::to_string(scenes.size());
    bootScene(first);
    advance(2);
    auto before = shot("first");
    EXPECT_EQ(captionTitle(), first + "  " + std::to_string(row + 1) + "/" + count);
    EXPECT_EQ(captionDescription(), overview->description);
    EXPECT_GT(shareNear(*before, OVERVIEW_BACKGROUND, 0.03f, {0, 0, 540, 200}), 0.95f) << "the overview's background";
    EXPECT_LT(shareNear(*before, OVERVIEW_BACKGROUND, 0.03f, CAPTION), 0.05f) << "the caption's panel over it";
    EXPECT_GT(shareNear(*before, WHITE, 0.1f, TITLE), 0.05f) << "the title's letters";

    pressKey(engine::KeyCode::N);
    auto covered = shot("covered");
    Tovik::SceneManager* manager = Tovik::SceneManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->busy()) << "N started a change";
    EXPECT_GT(shareNear(*covered, COVER, 0.03f, {0, 300, 540, 960}), 0.97f) << "the cover hides scene and caption";
    EXPECT_EQ(activeScene(), first) << "the next scene activates behind the cover, not at once";

    ASSERT_TRUE(advanceUntilSwitched()) << "the change did not finish in 10 s";
    auto after = shot("second");
    EXPECT_EQ(activeScene(), second);
    EXPECT_EQ(captionTitle(), second + "  " + std::to_string(nextRow + 1) + "/" + count);
    EXPECT_EQ(captionDescription(), scenes[nextRow].description);
    EXPECT_LT(shareNear(*after, COVER, 0.03f, {0, 0, 540, 860}), 0.01f) << "the cover has lifted";
    EXPECT_LT(shareNear(*after, OVERVIEW_BACKGROUND, 0.03f, SKY_BAND), 0.01f) << "the first scene is gone";
    EXPECT_GT(shareNear(*after, WHITE, 0.1f, TITLE), 0.05f) << "the caption is back over the new scene";
}

}  // namespace
