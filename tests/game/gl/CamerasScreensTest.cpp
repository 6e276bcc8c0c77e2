// The cameras gallery scene drawn and read back at chosen frames of its tour: the overview shows both
// boxes, a blend glides toward the red box, the blue camera ends with the blue box in the middle of the
// screen, the orbit camera turns under a right-button drag and zooms with the wheel, a pop returns, and the
// keys take over from the tour.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/gallery/cameras/CameraTour.h"
#include "game/gallery/cameras/GalleryCameras.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

using namespace game_shots;
using engine::Color;

const Color RED(0.9f, 0.18f, 0.16f, 1.0f);
const Color BLUE(0.16f, 0.36f, 0.92f, 1.0f);
const Color YELLOW(0.98f, 0.8f, 0.15f, 1.0f);
constexpr float TOLERANCE = 0.25f;  // the boxes' faces are lit differently

class CamerasScreens : public GalleryFrameTest {
protected:
    static glm::vec3 positionOf(const char* name) { return engine::GameObject::find(name)->transform().position(); }
    static std::string inUse() {
        engine::Camera* main = engine::Camera::main();
        return main ? main->gameObject().name() : "none";
    }
    // The box a colour shows as, a pixel rectangle around the pixels near it (empty when there are none).
    static PixelRect extentOf(const engine::Texture& image, const Color& color) {
        PixelRect r{image.width(), image.height(), 0, 0};
        bool any = false;
        for (int y = 100; y < image.height() - 100; ++y)  // below the caption, above the status line
            for (int x = 0; x < image.width(); ++x)
                if (colorDistance(image.getPixel(x, y), color) <= TOLERANCE) {
                    r.x0 = std::min(r.x0, x);
                    r.y0 = std::min(r.y0, y);
                    r.x1 = std::max(r.x1, x + 1);
                    r.y1 = std::max(r.y1, y + 1);
                    any = true;
                }
        return any ? r : PixelRect{};
    }

    static constexpr glm::vec2 CENTRE{WIDTH / 2.0f, HEIGHT / 2.0f};
};

TEST_F(CamerasScreens, TheTourBlendsFromTheOverviewToEachBoxAndEndsWithTheBlueBoxCentred) {
    bootScene("cameras");
    advance(30);
    auto overview = shot("overview");
    EXPECT_EQ(inUse(), "Overview");
    const glm::vec2 redAtStart = toScreen(positionOf("Red"));
    EXPECT_LT(colorDistance(colorAt(*overview, redAtStart), RED), TOLERANCE) << rgb(colorAt(*overview, redAtStart));
    EXPECT_LT(colorDistance(colorAt(*overview, toScreen(positionOf("Blue"))), BLUE), TOLERANCE);
    EXPECT_LT(redAtStart.x, CENTRE.x - 100.0f);  // the red box on the left, the blue one on the right

    // Half way through the blend to the red camera (it starts at 1.5 s) the transition camera is in use,
    // half way between the two cameras, and the red box has grown on the way to its close-up.
    const float redHeightAtStart = static_cast<float>(extentOf(*overview, RED).height());
    advance(90 - 30 + 30);
    auto midBlend = shot("blend-to-red");
    EXPECT_EQ(inUse(), "Blend");
    const glm::vec3 from = positionOf("Overview"), to = positionOf("FollowRed"), at = positionOf("Blend");
    EXPECT_NEAR(glm::length(at - from) / glm::length(to - from), 0.5f, 0.05f);
    const float redHeightMid = static_cast<float>(extentOf(*midBlend, RED).height());
    EXPECT_GT(redHeightMid, redHeightAtStart * 1.3f) << redHeightAtStart << " then " << redHeightMid;
    advance(60);
    auto red = shot("red");
    EXPECT_EQ(inUse(), "FollowRed");
    EXPECT_LT(colorDistance(colorAt(*red, CENTRE), RED), TOLERANCE) << rgb(colorAt(*red, CENTRE));
    EXPECT_GT(static_cast<float>(extentOf(*red, RED).height()), redHeightMid);

    // After the blend to the blue camera (4 s to 5 s) and a little settling of its smooth follow.
    advance(330 - 181);
    auto blue = shot("blue");
    EXPECT_EQ(inUse(), "FollowBlue");
    const PixelRect box = extentOf(*blue, BLUE);
    ASSERT_GT(box.width(), 60) << box;
    EXPECT_NEAR(box.centre().x, CENTRE.x, 12.0f) << box;
    EXPECT_NEAR(box.centre().y, CENTRE.y, 60.0f) << box;
    EXPECT_LT(colorDistance(colorAt(*blue, CENTRE), BLUE), TOLERANCE) << rgb(colorAt(*blue, CENTRE));
    EXPECT_EQ(extentOf(*blue, RED).width(), 0) << "the red box is out of this view";
}

TEST_F(CamerasScreens, TheOrbitCameraTurnsUnderARightDragZoomsWithTheWheelAndAPopReturns) {
    bootScene("cameras");
    advance(400);  // the orbit camera is pushed at 6.5 s
    EXPECT_EQ(inUse(), "Orbit");
    auto before = shot("orbit");
    const glm::vec2 redBefore = toScreen(positionOf("Red"));
    EXPECT_LT(colorDistance(colorAt(*before, redBefore), RED), TOLERANCE);

    const std::uint64_t f = input->nextFrame();
    input->pointerMove(f, {270, 500});
    input->buttonDown(f + 1, 1);
    input->pointerMove(f + 2, {120, 500});  // 150 px to the left: the view turns by 45 degrees
    input->buttonUp(f + 3, 1);
    advance(40);
    auto turned = shot("orbit-turned");
    const glm::vec2 redTurned = toScreen(positionOf("Red"));
    EXPECT_GT(std::abs(redTurned.x - redBefore.x), 80.0f);
    EXPECT_LT(colorDistance(colorAt(*turned, redTurned), RED), TOLERANCE) << rgb(colorAt(*turned, redTurned));

    const PixelRect far = extentOf(*turned, YELLOW);
    const std::uint64_t g = input->nextFrame();
    for (std::uint64_t i = 0; i < 5; ++i) input->scroll(g + i, {0, -1});  // the pivot shrinks: the camera comes closer
    advance(10);
    auto zoomed = shot("orbit-zoomed");
    const PixelRect near = extentOf(*zoomed, YELLOW);
    ASSERT_GT(far.height(), 10) << "the marker at the pivot is in view";
    EXPECT_GT(near.height(), far.height() * 1.2f) << far << " then " << near;
    EXPECT_NEAR(near.centre().x, CENTRE.x, 20.0f) << near;  // the orbit turns about the marker

    advance(540 - 400 - 40 - 10 - 3);  // the tour pops at 9 s
    advance(10);
    EXPECT_EQ(inUse(), "FollowBlue");
    auto back = shot("popped");
    EXPECT_LT(colorDistance(colorAt(*back, CENTRE), BLUE), TOLERANCE) << rgb(colorAt(*back, CENTRE));
}

TEST_F(CamerasScreens, KeysTakeOverFromTheTour) {
    bootScene("cameras");
    advance(10);
    auto* tour = engine::findObjectOfType<CameraTour>();
    ASSERT_NE(tour, nullptr);
    pressKey(engine::KeyCode::O);
    advance(3);
    EXPECT_EQ(inUse(), "Orbit");
    EXPECT_FALSE(tour->touring());
    advance(120);  // past the tour's own blend to the red camera: the tour is off
    EXPECT_EQ(inUse(), "Orbit");
    pressKey(engine::KeyCode::Backspace);
    advance(3);
    EXPECT_EQ(inUse(), "Overview");
    pressKey(engine::KeyCode::Alpha3);
    advance(70);
    auto blue = shot("key-3");
    EXPECT_EQ(inUse(), "FollowBlue");
    EXPECT_LT(colorDistance(colorAt(*blue, CENTRE), BLUE), TOLERANCE) << rgb(colorAt(*blue, CENTRE));
    pressKey(engine::KeyCode::T);
    advance(3);
    EXPECT_EQ(inUse(), "Overview");
    EXPECT_TRUE(tour->touring());
}

}  // namespace
