// The painted sprites are the shapes they say: clear corners, the middle as the shape fills it, and a
// shadow whose edge is soft where the hand's is sharp.
#include "game/input/DrawnSprite.h"
#include "game/input/RegisterInputTypes.h"

#include "engine/content/FieldIndexer.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

#include <stdexcept>
#include <string>

namespace {

// The name is kept apart from the shape because GoogleTest wants test names without spaces, which
// "hand shadow" would break.
struct ShapeCase {
    const char* name;
    const char* shape;
    float centreAlpha;  // what the middle of the sprite shows
};

class DrawnSprites : public testing::TestWithParam<ShapeCase> {};

// Opposite corners are read, (0, 0) and (63, 63), so a shape painted off centre towards either one
// is noticed.
TEST_P(DrawnSprites, PaintTheirShapeOnClear) {
    const ShapeCase& c = GetParam();
    auto sprite = DrawnSprite::paint(c.shape, 64);
    const engine::Texture& texture = *sprite->texture();
    EXPECT_EQ(texture.width(), 64);
    EXPECT_FLOAT_EQ(texture.getPixel(0, 0).a, 0.0f) << "the corners are clear";
    EXPECT_FLOAT_EQ(texture.getPixel(63, 63).a, 0.0f);
    // An even size has no single middle pixel; (32, 32) is the one just past the centre. The
    // tolerance leaves room for alpha stored in coarse steps.
    EXPECT_NEAR(texture.getPixel(32, 32).a, c.centreAlpha, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DrawnSprites,
                         testing::Values(ShapeCase{"Disc", "disc", 1.0f}, ShapeCase{"Ring", "ring", 0.22f},
                                         ShapeCase{"Hand", "hand", 1.0f}, ShapeCase{"HandShadow", "hand shadow", 1.0f}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Pixels neither clear nor solid: a one-pixel antialiased edge has few, a blurred one many.
int halfClearPixels(const engine::Texture& texture) {
    // Both bounds are strict and set a little inside 0 and 1, so pixels that are almost clear or
    // almost solid are not counted as edge.
    int count = 0;
    for (const engine::Color& c : texture.getPixels()) count += c.a > 0.05f && c.a < 0.95f ? 1 : 0;
    return count;
}

TEST(DrawnSpriteShapes, TheHandShadowIsTheHandWithASoftEdge) {
    auto hand = DrawnSprite::paint("hand", 128);
    auto shadow = DrawnSprite::paint("hand shadow", 128);
    const engine::Texture& h = *hand->texture();
    const engine::Texture& s = *shadow->texture();
    // The factor compares the two edges at the same size, so the test needs no exact blur width.
    EXPECT_GT(halfClearPixels(s), 4 * halfClearPixels(h));
    int covered = 0, tinted = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const engine::Color c = s.getPixel(x, y);
            // Only pixels where the hand is solid are looked at. The shadow may be as faint as
            // just over 0.4 there, since blurring lowers its alpha near the outline.
            if (h.getPixel(x, y).a > 0.99f) covered += c.a > 0.4f ? 1 : 0;
            // Fully clear pixels are skipped because their colour is never seen.
            if (c.a > 0.0f) tinted += c.r > 0.0f || c.g > 0.0f || c.b > 0.0f ? 1 : 0;
        }
    int solidHand = 0;
    for (const engine::Color& c : h.getPixels()) solidHand += c.a > 0.99f ? 1 : 0;
    // covered is counted over the same pixels as solidHand and so cannot exceed it; equality means
    // that not one solid pixel lacks shadow.
    EXPECT_EQ(covered, solidHand) << "the shadow lies under every solid pixel of the hand";
    EXPECT_EQ(tinted, 0) << "the shadow is black throughout";
}

TEST(DrawnSpriteShapes, AnUnknownShapeNamesTheKnownOnes) {
    try {
        DrawnSprite::paint("star", 64);
        // Reached only if paint returns. An exception of another type passes the catch below and
        // fails the test as well.
        FAIL() << "painted an unknown shape";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "[DrawnSprite::paint] Unknown shape 'star': give disc, ring, hand or hand shadow.");
    }
}

// Hints wake in every land: one shape of one size is painted once and shared, and no other is mistaken for it.
class DrawnSpriteSharing : public testing_support::WorldTest {
protected:
    DrawnSpriteSharing() { registerInputTypes(); }
    // Builds a hint the way a loaded one wakes: the object stays inactive while its components are
    // added and the fields set, so the sprite is made on activation, with the shape and size
    // already in place. The strings must match the field names in DrawnSprite.
    static engine::Image& hint(const std::string& shape, int size) {
        engine::GameObject& go = engine::GameObject::create("Hint", std::make_unique<engine::RectTransform>());
        go.setActive(false);
        engine::Image& image = go.addComponent<engine::Image>();
        DrawnSprite& drawn = go.addComponent<DrawnSprite>();
        engine::content::FieldIndexer(drawn).set<std::string>("_shape", shape);
        engine::content::FieldIndexer(drawn).set<int>("_size", size);
        go.setActive(true);
        return image;
    }
};

TEST_F(DrawnSpriteSharing, OneShapeOfOneSizeIsPaintedOnce) {
    engine::Image& first = hint("ring", 64);
    ASSERT_NE(first.sprite(), nullptr);
    // Compares addresses, not pixels: the second hint must hold the very same sprite.
    EXPECT_EQ(hint("ring", 64).sprite(), first.sprite());
    engine::Image& larger = hint("ring", 96);
    engine::Image& other = hint("disc", 64);
    EXPECT_NE(larger.sprite(), first.sprite());
    EXPECT_NE(other.sprite(), first.sprite());
    EXPECT_EQ(larger.sprite()->texture()->width(), 96);
    // Separate sprites could still carry the wrong picture, so the middles are read too: about
    // 0.22 for the ring against 1 for the disc.
    const engine::Texture& ring = *first.sprite()->texture();
    const engine::Texture& disc = *other.sprite()->texture();
    EXPECT_LT(ring.getPixel(32, 32).a, 0.5f) << "the ring's faint middle";
    EXPECT_GT(disc.getPixel(32, 32).a, 0.9f) << "the disc's filled middle";
}

}  // namespace
