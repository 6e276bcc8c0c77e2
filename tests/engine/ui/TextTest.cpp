// Text measured on the real font: widths against stb_truetype's own metrics, wrapping, best fit,
// alignment and truncation.
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

using engine::Font;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;

namespace {

// The font read straight through stb_truetype, as a yardstick for what the engine measures.
class Yardstick {
public:
    // Nothing is thrown when the file is missing or is no font; the outcome is kept for ok(). The
    // emptiness test comes first so that stb_truetype is not handed an empty buffer.
    Yardstick() {
        std::ifstream in(Font::DEFAULT_FONT_PATH, std::ios::binary);
        _bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        _ok = !_bytes.empty() && stbtt_InitFont(&_info, _bytes.data(), stbtt_GetFontOffsetForIndex(_bytes.data(), 0));
    }
    // Tests that compare against the yardstick assert this first, because the measuring methods
    // below use _info without checking it.
    bool ok() const { return _ok; }
    // Maps the font's em square to `size` pixels. stb_truetype's other scale, by pixel height,
    // fits ascent minus descent instead and would give different widths.
    float scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&_info, size); }
    // In unscaled font units, so that width() can add whole numbers.
    int advanceUnits(int cp) const {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&_info, cp, &advance, &lsb);
        return advance;
    }
    // Depends on the order of the pair; a negative value pulls the second glyph towards the first.
    int kernUnits(int a, int b) const { return stbtt_GetCodepointKernAdvance(&_info, a, b); }
    // Kerning is added between neighbours only, so the first glyph gets none and an empty text
    // measures 0. The sum stays in integer font units and is scaled once at the end, which keeps
    // rounding from piling up per glyph.
    float width(const std::u32string& text, float size) const {
        int units = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0) units += kernUnits(static_cast<int>(text[i - 1]), static_cast<int>(text[i]));
            units += advanceUnits(static_cast<int>(text[i]));
        }
        return units * scale(size);
    }
    float ascent(float size) const {
        int a, d, g;
        stbtt_GetFontVMetrics(&_info, &a, &d, &g);
        return a * scale(size);
    }
    // The distance from one baseline to the next. stb_truetype gives the descent as a negative
    // number, so subtracting it adds: 900, -200 and a gap of 50 would make 1150 units.
    float pitch(float size) const {
        int a, d, g;
        stbtt_GetFontVMetrics(&_info, &a, &d, &g);
        return (a - d + g) * scale(size);
    }

private:
    // _info keeps a pointer into this buffer instead of a copy, so the bytes must stay in place,
    // unchanged, for as long as anything is measured.
    std::vector<unsigned char> _bytes;
    stbtt_fontinfo _info{};
    bool _ok = false;
};

class Texts : public testing_support::UiTest {
protected:
    // Members are initialised in the order they are declared below, and each step needs the one
    // before: the label goes under the canvas, the Text onto the label's object.
    Texts() : canvas(makeCanvas("Canvas")), rect(makeRect("Label", canvas.transform())), text(rect.gameObject().addComponent<Text>()) {}

    engine::Canvas& canvas;
    RectTransform& rect;
    Text& text;
    Yardstick stb;
};

TEST_F(Texts, PreferredWidthIsTheFontsAdvancesWithKerning) {
    ASSERT_TRUE(stb.ok());
    struct Case {
        const char* text;
        // The same text already decoded. The engine gets UTF-8, so a wrong decoding of ö, ß or €
        // shows up as a wrong width.
        std::u32string codepoints;
        int size;
    };
    const Case cases[] = {
        {"Hello", U"Hello", 14},
        {"AVATAR WAVE", U"AVATAR WAVE", 32},
        {"Tay, Wo. LT", U"Tay, Wo. LT", 21},
        {"Größe 5 €", U"Größe 5 €", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.setText(c.text);
        text.setFontSize(c.size);
        EXPECT_NEAR(text.preferredWidth(), stb.width(c.codepoints, static_cast<float>(c.size)), 1e-3f);
    }
}

// The strings with spaces and the kerned words above would hide a small error in one pair; here a
// single pair is measured by itself.
TEST_F(Texts, KerningPullsPairsTogether) {
    ASSERT_TRUE(stb.ok());
    // The yardstick must see a kerning pair, or this test would prove nothing.
    ASSERT_LT(stb.kernUnits('A', 'V'), 0);
    const Font& font = *Font::defaultFont();
    // The half pixel of margin makes sure that the difference is kerning and not float rounding.
    EXPECT_LT(font.measure("AV", 40), font.advance(U'A', 40) + font.advance(U'V', 40) - 0.5f);
    EXPECT_NEAR(font.kerning(U'A', U'V', 40), stb.kernUnits('A', 'V') * stb.scale(40), 1e-4f);
}

TEST_F(Texts, PreferredWidthGrowsWithTextAndSize) {
    text.setFontSize(20);
    text.setText("Borderline");
    const float base = text.preferredWidth();
    text.setText("Borderlines");
    EXPECT_GT(text.preferredWidth(), base);
    text.setText("Borderline");
    text.setFontSize(40);
    // Width is strictly proportional to size, which would fail if advances were rounded to whole
    // pixels.
    EXPECT_NEAR(text.preferredWidth(), 2 * base, 1e-3f);
    // The size is passed in for this one measurement: the font size is 40 at this point, yet the
    // answer is that for 10, half the width at 20.
    EXPECT_NEAR(text.preferredWidthAt(10), base / 2, 1e-3f);
    // Several lines: the widest one.
    text.setFontSize(20);
    text.setText("ab\nBorderline\nc");
    EXPECT_NEAR(text.preferredWidth(), base, 1e-3f);
}

TEST_F(Texts, LongTextWrapsAtSpacesWithinTheRectangle) {
    ASSERT_TRUE(stb.ok());
    const std::string sentence = "the quick brown fox jumps over the lazy dog";
    // Narrow enough to force wrapping, and tall enough that truncation, which is on by default,
    // drops no line.
    rect.setSizeDelta({120, 400});
    text.setFontSize(20);
    text.setText(sentence);

    const auto layout = text.layout();
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, 120.0f) << line.text;
        // The space at which a line breaks belongs to neither line. Joining with one space must
        // therefore give back the sentence, with no word lost, split or doubled.
        joined += (joined.empty() ? "" : " ") + line.text;
    }
    EXPECT_EQ(joined, sentence);
    EXPECT_NEAR(text.preferredHeight(), layout.lines.size() * stb.pitch(20), 1e-3f);

    text.setHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    // Without wrapping only a newline starts a new line, and the sentence has none.
    EXPECT_EQ(text.layout().lines.size(), 1u);
    EXPECT_NEAR(text.preferredHeight(), stb.pitch(20), 1e-3f);
}

TEST_F(Texts, TruncationDropsLinesBelowTheRectangle) {
    ASSERT_TRUE(stb.ok());
    // Exactly two line pitches: the second line must still count as fitting when it ends right on
    // the edge, and the third has no room.
    rect.setSizeDelta({300, 2 * stb.pitch(20)});
    text.setFontSize(20);
    text.setText("one\ntwo\nthree");
    EXPECT_THAT(text.layout().lines, ::testing::SizeIs(2));
    text.setVerticalOverflow(Text::VerticalWrapMode::Overflow);
    EXPECT_THAT(text.layout().lines, ::testing::SizeIs(3));
}

TEST_F(Texts, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        const char* text;
        glm::vec2 area;
        enum { Max, Between, Min } expect;
    };
    const Case cases[] = {
        {"RoomToSpare", "GO", {400, 200}, Case::Max},
        {"OneLongLine", "Conquer every land", {200, 60}, Case::Between},
        {"WrapsIntoSeveralLines", "the quick brown fox jumps over the lazy dog", {150, 150}, Case::Between},
        {"NothingFits", "Unbelievably", {20, 8}, Case::Min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.setSizeDelta(c.area);
        text.setText(c.text);
        // With truncation the lines that do not fit would be dropped, and layout.height would make
        // a size that is too large look as if it fitted.
        text.setVerticalOverflow(Text::VerticalWrapMode::Overflow);
        text.setBestFit(true);
        text.setMinSize(10);
        text.setMaxSize(80);
        const int size = text.resolvedFontSize();

        // Whether the text drawn at `s` stays inside the rectangle.
        auto fits = [&](int s) {
            // Best fit has to be off for the layout to use `s`, and is switched on again before
            // returning, as the check after the switch relies on it. The font size stays at the
            // last value tried.
            text.setBestFit(false);
            text.setFontSize(s);
            const auto layout = text.layout();
            text.setBestFit(true);
            return layout.height <= c.area.y + 1e-3f && layout.width <= c.area.x + 1e-3f;
        };
        switch (c.expect) {
            case Case::Max: EXPECT_EQ(size, 80); break;
            case Case::Between:
                EXPECT_GT(size, 10);
                EXPECT_LT(size, 80);
                EXPECT_TRUE(fits(size));
                // Failing one size up is what proves the answer to be the largest. The bound above
                // keeps size + 1 within the maximum of 80.
                EXPECT_FALSE(fits(size + 1));
                break;
            case Case::Min:
                EXPECT_EQ(size, 10);
                // The minimum is a floor, not a promise: it is returned even though the text still
                // spills over.
                EXPECT_FALSE(fits(10));
                break;
        }
        if (c.expect == Case::Between) {
            // The answer follows a change of the rectangle.
            rect.setSizeDelta(c.area * 2.0f);
            // Only the rectangle was changed in between, so a size remembered from before would
            // fail here.
            EXPECT_GT(text.resolvedFontSize(), size);
        }
    }
}

TEST_F(Texts, AlignmentPlacesTheLinesInTheRectangle) {
    ASSERT_TRUE(stb.ok());
    rect.setSizeDelta({300, 100});  // spans (-150, -50) to (150, 50)
    text.setFontSize(20);
    text.setText("Hi");
    const float width = stb.width(U"Hi", 20);
    const float ascent = stb.ascent(20);
    const float pitch = stb.pitch(20);
    struct Case {
        TextAnchor anchor;
        float left;      // expected left end of the line
        float boxTop;    // expected top of the line's box (baseline + ascent)
    };
    // The left end of the line for each column. With a width of 18 they would be -150, -9 and 132.
    const float l = -150, c = -width / 2, r = 150 - width;
    // The top of the line's box for each row. A box of height pitch centred on y = 0 reaches up to
    // pitch / 2, and one resting on the bottom edge reaches up to -50 + pitch.
    const float top = 50, middle = pitch / 2, bottom = -50 + pitch;
    const Case cases[] = {
        {TextAnchor::UpperLeft, l, top},      {TextAnchor::UpperCenter, c, top},      {TextAnchor::UpperRight, r, top},
        {TextAnchor::MiddleLeft, l, middle},  {TextAnchor::MiddleCenter, c, middle},  {TextAnchor::MiddleRight, r, middle},
        {TextAnchor::LowerLeft, l, bottom},   {TextAnchor::LowerCenter, c, bottom},   {TextAnchor::LowerRight, r, bottom},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.anchor));
        text.setAlignment(k.anchor);
        const auto layout = text.layout();
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.lines[0].origin.x, k.left, 1e-3f);
        // The origin lies on the baseline, so the ascent is added to get to the top of the box.
        EXPECT_NEAR(layout.lines[0].origin.y + ascent, k.boxTop, 1e-3f);
    }
}

TEST_F(Texts, FontsAndSizesAreChecked) {
    EXPECT_THAT([] { Font::load("/nonexistent/font.ttf"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::StartsWith("[Font::load] Cannot open")));
    // The second argument only labels the bytes; it has to turn up in the message so that a bad
    // font can be told from others.
    EXPECT_THAT([] { Font::fromBytes({1, 2, 3, 4}, "junk"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::StartsWith("[Font::fromBytes] 'junk'")));
    // Both setters refuse an out-of-range size by throwing, instead of clamping it.
    EXPECT_THROW(text.setFontSize(0), std::out_of_range);
    EXPECT_THROW(text.setMaxSize(301), std::out_of_range);

    // Another font file measures differently from the default one.
    auto bold = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_EQ(bold->name(), "DejaVuSans-Bold");
    text.setText("Borderline");
    const float regular = text.preferredWidth();
    text.setFont(bold);
    // Same text and same size on both sides, so the font is the only thing that can change the
    // width.
    EXPECT_GT(text.preferredWidth(), regular);
}

TEST(Utf8, MalformedBytesReadAsReplacementCharacters) {
    EXPECT_EQ(engine::decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"aé€");
    // A sequence cut off by the end of the text becomes one replacement character.
    EXPECT_EQ(engine::decodeUtf8("a\xC3"), U"a\uFFFD");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(engine::decodeUtf8("\xFF" "b"), U"\uFFFDb");
    // E2 announces two more bytes, but 28 is a plain parenthesis. Only the E2 is replaced, the
    // parenthesis survives, and the stray continuation byte A1 gets a replacement of its own.
    EXPECT_EQ(engine::decodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
}

}  // namespace
