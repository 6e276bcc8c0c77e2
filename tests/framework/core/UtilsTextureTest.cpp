/*
 * Checks the Utils helpers that need a world which can render: copying a camera's render target,
 * writing a square PNG, and taking a sprite's texture. The fixture adds the render module and
 * points the data directory at a temporary folder, where the PNG is written. Cameras clear to a
 * solid colour with nothing else in the scene, so the expected value of a pixel is known without
 * drawing anything.
 */
#include "framework/core/Utils.h"

#include "engine/platform/DataDirectory.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace {

using engine::Color;
using Tovik::Utility::Utils;

// Allows one step of an 8-bit channel. A value of 0.5 lies between 127/255 and 128/255, so either
// way of rounding passes.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1.0f / 255);
    EXPECT_NEAR(actual.g, expected.g, 1.0f / 255);
    EXPECT_NEAR(actual.b, expected.b, 1.0f / 255);
    EXPECT_NEAR(actual.a, expected.a, 1.0f / 255);
}

class UtilsTexture : public testing_support::WorldTest {
protected:
    UtilsTexture() {
        // The override and the folder have to be in place before a test asks for the image
        // location or writes to it.
        engine::DataDirectory::setOverride(dataDir);
        std::filesystem::create_directories(dataDir);
        world->moduleOrAdd<engine::RenderModule>();
    }
    ~UtilsTexture() override {
        engine::DataDirectory::clearOverride();
        std::filesystem::remove_all(dataDir);
    }

    engine::Camera& camera(const Color& background) {
        auto& c = engine::GameObject::create("Camera").addComponent<engine::Camera>();
        c.setClearFlags(engine::CameraClearFlags::SolidColor);
        c.setBackgroundColor(background);
        return c;
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("borderline-utils-texture-" + std::to_string(::getpid()));
};

TEST_F(UtilsTexture, ScreenshotCopiesTheRenderTargetIntoANewTexture) {
    const Color background{1, 0.5f, 0, 0.25f};
    auto& cam = camera(background);
    auto target = engine::RenderTexture::create(4, 2);
    cam.setTargetTexture(target);
    // One frame lets the camera clear its target to the background, since the screenshot reads
    // what was already drawn.
    frames(1);

    auto shot = Utils::getScreenshot(cam);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 4);
    EXPECT_EQ(shot->height(), 2);
    expectColor(shot->getPixel(0, 0), background);
    expectColor(shot->getPixel(3, 1), background);
    EXPECT_EQ(cam.targetTexture(), target);  // the camera keeps its target

    // A copy: drawing again into the target does not change the screenshot.
    cam.setBackgroundColor(Color::blue());
    frames(1);
    expectColor(shot->getPixel(0, 0), background);
}

TEST_F(UtilsTexture, ScreenshotWithoutARenderTargetIsAnError) {
    auto& cam = camera(Color::red());
    EXPECT_THROW(Utils::getScreenshot(cam), std::logic_error);
}

TEST_F(UtilsTexture, SquarePngIsWrittenOpaqueAt512AndReplacesAnOldFile) {
    const std::string path = Utils::OurTempSquareImageLocation();
    // Leaves a file that is not an image at the target path, so the later load succeeds only if
    // the whole content was replaced.
    std::ofstream(path) << "not a png";
    const Color background{0, 0.5f, 1, 0.3f};
    auto& cam = camera(background);
    auto previous = engine::RenderTexture::create(8, 8);
    cam.setTargetTexture(previous);
    cam.setEnabled(false);  // a disabled camera still renders when asked to

    Utils::makeSquarePngFromOurVirtualThingy(cam);

    auto image = engine::Texture::fromImageFile(path);
    EXPECT_EQ(image->width(), 512);
    EXPECT_EQ(image->height(), 512);
    // The background's alpha of 0.3 is written as 1. Two opposite corners show that the full 512
    // by 512 area was filled.
    expectColor(image->getPixel(0, 0), {0, 0.5f, 1, 1});
    expectColor(image->getPixel(511, 511), {0, 0.5f, 1, 1});
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // The call changes the camera: the 8 by 8 target is gone and the aspect is square.
    // getScreenshot, in contrast, leaves the target in place.
    EXPECT_EQ(cam.targetTexture(), nullptr);
}

TEST_F(UtilsTexture, SpriteTextureIsSharedWhenFullWidthAndCopiedOtherwise) {
    // Each pixel encodes its own position in red and green. Neighbours differ by 0.25, far above
    // the tolerance, so a wrong offset or a flip would show.
    auto sheet = engine::Texture::create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sheet->setPixel(x, y, {x / 4.0f, y / 4.0f, 0, 1});

    EXPECT_EQ(Utils::textureFromSprite(*engine::Sprite::fromTexture(sheet)), sheet);
    // Only the width decides: a full-width strip still hands out the whole sheet.
    EXPECT_EQ(Utils::textureFromSprite(*engine::Sprite::create(sheet, {0, 1, 4, 2})), sheet);

    // The rectangle is x, y, width, height. Pixel (0, 0) of the copy must be pixel (1, 2) of the
    // sheet, with colour (0.25, 0.5, 0).
    auto part = Utils::textureFromSprite(*engine::Sprite::create(sheet, {1, 2, 2, 2}));
    ASSERT_NE(part, sheet);
    EXPECT_EQ(part->width(), 2);
    EXPECT_EQ(part->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            expectColor(part->getPixel(x, y), sheet->getPixel(x + 1, y + 2));
        }
}

}  // namespace
