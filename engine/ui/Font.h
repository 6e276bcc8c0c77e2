#pragma once
// A TrueType font read from a file, measured with stb_truetype. Sizes are in UI units per em: a
// font size of 20 maps the em square to 20 units, as a text's fontSize does. Widths are sums of glyph
// advances with the font's kerning (kern or GPOS table) between neighbours.
//
// A code point the font has no glyph for is taken from its fallback font (by default Droid Sans Fallback,
// for Japanese and Chinese, read from the system's fonts), at the same size per em, so measuring, best
// fit and drawing agree on every glyph. Line metrics stay the font's own.
#include "engine/core/Asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontMetrics {
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, negative
    float lineGap = 0;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class Font : public Asset {
    BL_ASSET(Font)
public:
    static constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // From Debian's fonts-droid-fallback.
    static constexpr const char* FALLBACK_FONT_PATH = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // Throws when the file cannot be read or is not a font. The file is mapped, not copied: only the
    // parts of it that measuring and drawing read are ever in memory (a few glyphs of a 4 MB CJK font).
    static std::shared_ptr<Font> load(const std::string& path);
    static std::shared_ptr<Font> fromBytes(std::vector<std::uint8_t> bytes, std::string name);
    // DejaVu Sans, loaded once and shared.
    static const std::shared_ptr<Font>& defaultFont();
    // Droid Sans Fallback, loaded once and shared; null (after one warning) when it is not installed.
    static const std::shared_ptr<Font>& defaultFallback();

    // The font glyphs this one lacks come from: defaultFallback() until set; null for none.
    const std::shared_ptr<Font>& fallback() const;
    void setFallback(std::shared_ptr<Font> fallback);
    // Whether the glyph is drawn from the fallback: this font lacks it and the fallback has it.
    bool usesFallback(char32_t codepoint) const;

    FontMetrics metrics(float fontSize) const;
    float advance(char32_t codepoint, float fontSize) const;
    float kerning(char32_t left, char32_t right, float fontSize) const;
    // Advance width of a line of UTF-8 text (no line breaks are interpreted).
    float measure(std::string_view utf8, float fontSize) const;
    // Whether this font itself has the glyph (not its fallback).
    bool hasGlyph(char32_t codepoint) const;
    // The file's bytes, for a backend that rasterises glyphs; valid while the font lives.
    std::span<const std::uint8_t> data() const;

    ~Font() override;
    struct Impl;

private:
    explicit Font(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> _impl;
};

// The code points of UTF-8 text; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine
