/*
 * Checks how a texture stores, encodes and reloads pixels, and how a sprite describes a rectangle
 * of one. Pixels go in as float colours and are kept as four bytes each, bottom row first, while
 * PNG files hold the top row first, so the encode and load tests compare rows across that flip.
 * The failure tests expect an exception whose message names the method, except loadImage, which
 * returns false and leaves the texture as it was. The sprite tests work out size, pivot and UVs
 * from a pixel rectangle and reject rectangles that do not fit.
 */
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <fstream>
#include <memory>

using namespace engine;
using testing::HasSubstr;

namespace {

// A texture whose every pixel differs, so that any flip or shift shows.
std::shared_ptr<Texture> gradient(int w, int h) {
    // Dividing by 255 makes the stored bytes equal the integers: in a 7 x 5 texture pixel (2, 1)
    // holds 2, 1, 9, 202. The modulo keeps blue and alpha in byte range for larger sizes.
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, Color(x / 255.0f, y / 255.0f, (x + y * w) % 256 / 255.0f, (200 + x) % 256 / 255.0f));
    return t;
}

TEST(Texture, PixelsAreStoredAsEightBitChannels) {
    Texture t(3, 2, Color::blue());
    EXPECT_EQ(t.getPixel(2, 1), Color::blue());
    // One in-range value, one too high, one too low: 0.5 * 255 = 127.5 is stored as 128, and 0.25
    // * 255 = 63.75 as 64.
    t.setPixel(1, 0, Color(0.5f, 2.0f, -1.0f, 0.25f));
    const Color c = t.getPixel(1, 0);
    EXPECT_FLOAT_EQ(c.r, 128 / 255.0f);  // rounded to the nearest step
    EXPECT_FLOAT_EQ(c.g, 1.0f);          // clamped
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 64 / 255.0f);
    const std::vector<Color> pixels = t.getPixels();
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels[1], c);  // bottom row first, left to right
    // Four bytes per pixel, so byte 4 is the red of pixel 1.
    EXPECT_EQ(t.rawData()[4], 128);

    std::vector<Color> replacement(6, Color::red());
    // Index 5 is y * width + x = 1 * 3 + 2, the pixel read back below.
    replacement[5] = Color::green();
    t.setPixels(replacement);
    EXPECT_EQ(t.getPixel(2, 1), Color::green());
}

TEST(Texture, MistakesThrowWithTheMethodName) {
    Texture t(4, 4);
    // Coordinates run from 0 to 3 here, so 4 is the first x that is refused.
    EXPECT_THAT([&] { t.getPixel(4, 0); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[Texture::getPixel] Pixel (4, 0) is outside")));
    EXPECT_THAT([&] { t.setPixel(0, -1, Color::red()); }, testing::ThrowsMessage<std::out_of_range>(HasSubstr("[Texture::setPixel]")));
    // A 4 x 4 texture takes exactly 16 colours, or 64 raw bytes; one colour short is already an
    // error.
    EXPECT_THAT([&] { t.setPixels(std::vector<Color>(15)); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Texture::setPixels] Got 15")));
    EXPECT_THAT([&] { t.setRawData(std::vector<std::uint8_t>(3)); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Texture::setRawData]")));
    EXPECT_THAT([] { Texture(0, 5); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("at least 1 x 1")));
}

TEST(Texture, PngKeepsEveryPixelAndPutsTheTopRowFirst) {
    auto original = gradient(7, 5);
    const std::vector<std::uint8_t> png = original->encodeToPNG();
    // A PNG signature is 8 bytes long, and its second byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Read with the decoder itself: the file's first row is our top row (y = height - 1).
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels fixes the layout of the decoded buffer, while `channels` still reports
    // what the file holds, so the check for 4 below proves that alpha was written.
    stbi_uc* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(channels, 4);
    const std::vector<std::uint8_t>& ours = original->rawData();
    // File row 0 is compared with our row 4, file row 4 with our row 0. Comparing equal indices
    // would fail, since green differs from row to row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(decoded[(y * w + x) * 4 + c], ours[((h - 1 - y) * w + x) * 4 + c]) << x << "," << y << " channel " << c;
    // The decoder allocated this buffer, so it must be released with the decoder's own function.
    stbi_image_free(decoded);

    // And back through our own loader.
    auto loaded = Texture::fromImage(png);
    EXPECT_EQ(loaded->width(), 7);
    EXPECT_EQ(loaded->height(), 5);
    EXPECT_EQ(loaded->rawData(), ours);
}

TEST(Texture, LoadImageReplacesOrRefusesWholly) {
    Texture t(2, 2, Color::red());
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
    // A failed load must not leave a half-changed texture: size and pixels are still those of the
    // 2 x 2 red one.
    EXPECT_FALSE(t.loadImage(garbage));
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.getPixel(0, 0), Color::red());
    EXPECT_THAT([&] { Texture::fromImage(garbage); }, testing::ThrowsMessage<std::runtime_error>(HasSubstr("[Texture::fromImage] The bytes are not a readable image")));

    // Both dimensions change, so a load that kept the old size or buffer would show.
    EXPECT_TRUE(t.loadImage(gradient(3, 9)->encodeToPNG()));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 9);
    EXPECT_EQ(t.getPixel(2, 8), gradient(3, 9)->getPixel(2, 8));
}

TEST(Texture, LoadsAFileAndRemembersItsPath) {
    const std::string path = testing::TempDir() + "texture_test.png";
    const auto png = gradient(4, 3)->encodeToPNG();
    {
        // Binary mode keeps line-end translation from altering PNG bytes on platforms that do it.
        // The enclosing block closes the stream, so the file is complete before it is read.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto t = Texture::fromImageFile(path);
    EXPECT_EQ(t->path(), path);
    EXPECT_EQ(t->rawData(), gradient(4, 3)->rawData());
    // With the file gone, the same path serves for the failure case.
    std::remove(path.c_str());
    EXPECT_THAT([&] { Texture::fromImageFile(path); }, testing::ThrowsMessage<std::runtime_error>(HasSubstr("Cannot open")));
}

TEST(Texture, ApplyMarksANewRevision) {
    Texture t(1, 1);
    const auto before = t.revision();
    t.setPixel(0, 0, Color::white());
    EXPECT_EQ(t.revision(), before);  // edits wait for apply()
    t.apply();
    EXPECT_GT(t.revision(), before);
}

TEST(Sprite, DescribesAPartOfItsTexture) {
    auto atlas = Texture::create(256, 128);
    auto flag = Sprite::create(atlas, {64, 32, 128, 64}, {0.5f, 0.0f}, 64.0f);
    EXPECT_EQ(flag->texture(), atlas);
    // 128 x 64 pixels at 64 pixels per unit give 2 x 1 units. The pivot is a fraction of the
    // rectangle, 0.5 * 128 = 64, and is measured from the rectangle's corner, not the atlas's. The
    // UV rectangle is offset then size: 64/256, 32/128, 128/256, 64/128.
    EXPECT_EQ(flag->sizeInUnits(), glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(flag->pivotPixels(), glm::vec2(64.0f, 0.0f));
    EXPECT_EQ(flag->uvRect(), glm::vec4(0.25f, 0.25f, 0.5f, 0.5f));
    auto whole = Sprite::fromTexture(atlas);
    EXPECT_EQ(whole->rect(), (PixelRect{0, 0, 256, 128}));
    EXPECT_EQ(whole->pivot(), glm::vec2(0.5f, 0.5f));
}

TEST(Sprite, RejectsRectanglesOutsideTheTexture) {
    auto atlas = Texture::create(32, 32);
    // 16 + 17 = 33 passes the right edge of 32 by a single pixel.
    EXPECT_THAT([&] { Sprite::create(atlas, {16, 16, 17, 8}); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Sprite::create] The rectangle")));
    EXPECT_THAT([&] { Sprite::create(atlas, {0, 0, 0, 8}); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[Sprite::create]")));
    EXPECT_THAT([&] { Sprite::create(nullptr, {0, 0, 1, 1}); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("texture is missing")));
    // The size in units is pixels divided by this value, so zero is refused.
    EXPECT_THAT([&] { Sprite::create(atlas, {0, 0, 8, 8}, {0.5f, 0.5f}, 0.0f); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("pixelsPerUnit")));
}

}  // namespace
