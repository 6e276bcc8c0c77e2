// Glyphs the UI font lacks come from the fallback font, and measuring and best fit count them as drawn.
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Font;

namespace {

constexpr char32_t SUN = U'\u65E5';  // 日, in Droid Sans Fallback, not in DejaVu
constexpr float SIZE = 40.0f;

// A font of its own, so that setting its fallback cannot touch the shared default.
std::shared_ptr<Font> dejaVu() { return Font::load(Font::DEFAULT_FONT_PATH); }

TEST(FontFallbackTest, AGlyphTheFontLacksIsMeasuredOnTheFallback) {
    const auto& fallback = Font::defaultFallback();
    ASSERT_NE(fallback, nullptr) << "fonts-droid-fallback is not installed (scripts/bootstrap installs it)";
    auto font = dejaVu();
    EXPECT_EQ(font->fallback(), fallback);
    EXPECT_FALSE(font->hasGlyph(SUN));
    EXPECT_TRUE(font->usesFallback(SUN));
    EXPECT_FALSE(font->usesFallback(U'A'));
    EXPECT_GT(fallback->advance(SUN, SIZE), 0.0f);
    EXPECT_FLOAT_EQ(font->advance(SUN, SIZE), fallback->advance(SUN, SIZE));
    // "A日本A": own and borrowed advances add up; nothing kerns across the two fonts.
    const float expected = 2 * font->advance(U'A', SIZE) + fallback->measure("日本", SIZE);
    EXPECT_NEAR(font->measure("A日本A", SIZE), expected, 1e-3f);
    EXPECT_EQ(font->kerning(U'A', SUN, SIZE), 0.0f);
    // The fallback is the last resort: it has no fallback of its own.
    EXPECT_EQ(fallback->fallback(), nullptr);
}

TEST(FontFallbackTest, WithoutAFallbackTheFontsOwnEmptyBoxIsMeasured) {
    auto font = dejaVu();
    font->setFallback(nullptr);
    EXPECT_FALSE(font->usesFallback(SUN));
    const float box = font->advance(SUN, SIZE);
    EXPECT_NEAR(font->measure("日日", SIZE), 2 * box, 1e-3f);
    ASSERT_NE(Font::defaultFallback(), nullptr);
    EXPECT_NE(box, Font::defaultFallback()->advance(SUN, SIZE));
    font->setFallback(Font::defaultFallback());
    EXPECT_TRUE(font->usesFallback(SUN));
}

TEST(FontFallbackTest, FontsThatAreEachOthersFallbackTakeOneStepOnly) {
    auto a = dejaVu();
    auto b = dejaVu();
    a->setFallback(b);
    b->setFallback(a);
    EXPECT_FALSE(a->usesFallback(SUN));  // neither has it: the own empty box, without going round
    EXPECT_FLOAT_EQ(a->advance(SUN, SIZE), b->advance(SUN, SIZE));
    a->setFallback(nullptr);
    b->setFallback(nullptr);  // each held the other
}

class FallbackTextTest : public testing_support::UiTest {};

TEST_F(FallbackTextTest, BestFitAndPreferredWidthUseTheFallbacksWidths) {
    ASSERT_NE(Font::defaultFallback(), nullptr);
    auto font = dejaVu();
    engine::Canvas& canvas = makeCanvas("Canvas");
    auto& go = engine::GameObject::create("Label", std::make_unique<engine::RectTransform>());
    go.transform().setParent(&canvas.transform(), false);
    auto& rt = *go.getComponent<engine::RectTransform>();
    rt.setSizeDelta({200, 100});
    auto& text = go.addComponent<engine::Text>();
    text.setFont(font);
    text.setText("ゲームオーバー");
    text.setFontSize(40);
    EXPECT_NEAR(text.preferredWidth(), Font::defaultFallback()->measure("ゲームオーバー", 40), 1e-3f);
    text.setBestFit(true);
    text.setMinSize(4);
    text.setMaxSize(80);
    const int fitted = text.resolvedFontSize();
    EXPECT_LE(font->measure(text.text(), static_cast<float>(fitted)), 200.0f);
    EXPECT_GT(font->measure(text.text(), static_cast<float>(fitted + 1)), 200.0f);
}

}  // namespace
