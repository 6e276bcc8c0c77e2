// Textures on the GPU: a texture drawn smaller than it is reads its mipmap chain, not its full-size
// pixels, and the chain follows an edit of the pixels.
#include "tests/engine/gl/GlFrameFixture.h"

#include "engine/image/Sprite.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using GlTextures = testing_support::GlFrameTest;

// Columns where every third one is `lit` and the others `dark`: at a third of its size, each screen
// pixel's centre falls on a lit column's centre, so only a mipmap shows the dark ones.
std::shared_ptr<Texture> stripes(const Color& lit, const Color& dark) {
    auto texture = Texture::create(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) texture->setPixel(x, y, x % 3 == 1 ? lit : dark);
    texture->apply();
    return texture;
}

float meanRed(const Texture& shot, int x0, int y0, int size) {
    float sum = 0.0f;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) sum += shot.getPixel(x, y).r;
    return sum / static_cast<float>(size * size);
}

TEST_F(GlTextures, ATextureDrawnAtAThirdOfItsSizeShowsTheAverageOfItsPixels) {
    auto& image = testing_support::makeCanvasRect("Image", {16.0f, 16.0f}, {16.0f, 16.0f}).addComponent<Image>();
    std::shared_ptr<Texture> texture = stripes(Color::white(), Color::black());
    image.setSprite(Sprite::fromTexture(texture));

    // A third of the columns lit: the mean is about a third, where the full-size pixels would give white.
    const float lit = meanRed(*frame(), 18, 18, 12);
    EXPECT_GT(lit, 0.2f);
    EXPECT_LT(lit, 0.5f);

    // New pixels, new chain: the dark columns become white too.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) texture->setPixel(x, y, Color::white());
    texture->apply();
    EXPECT_GT(meanRed(*frame(), 18, 18, 12), 0.95f);
}

}  // namespace
