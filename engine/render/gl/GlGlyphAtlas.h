#pragma once
// Glyph bitmaps rasterised with stb_truetype into one single-channel GL texture, per font and pixel
// size, on first use. When the atlas is full it starts over (the frame that fills it may show a
// few glyphs from the old layout once).
#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace engine {
class Font;
}

namespace engine::gl {

struct GlyphQuad {
    glm::vec2 offset{0.0f};  // bottom-left of the bitmap from the pen on the baseline, pixels, y up
    glm::vec2 size{0.0f};    // pixels; zero for blanks
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

class GlGlyphAtlas {
public:
    static constexpr int SIZE = 1024;
    GlGlyphAtlas();
    ~GlGlyphAtlas();
    GlGlyphAtlas(const GlGlyphAtlas&) = delete;
    GlGlyphAtlas& operator=(const GlGlyphAtlas&) = delete;

    // The glyph at this pixel size (clamped to 4..256), from the font's fallback when it lacks it.
    const GlyphQuad& glyph(const std::shared_ptr<Font>& font, char32_t codepoint, int pixelSize);
    unsigned texture() const { return _texture; }

private:
    struct FontEntry;
    FontEntry& fontEntry(const std::shared_ptr<Font>& font);
    void reset();

    unsigned _texture = 0;
    std::vector<std::unique_ptr<FontEntry>> _fonts;
    std::map<std::tuple<const Font*, char32_t, int>, GlyphQuad> _glyphs;
    int _penX = 1, _penY = 1, _rowHeight = 0;
};

}  // namespace engine::gl
