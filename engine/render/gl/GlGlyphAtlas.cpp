/*
 * Rasterises glyphs on demand and packs them into one texture in rows, left to right and bottom to
 * top. glyph() first looks in the map; on a miss it gets the parsed font from fontEntry, asks stb
 * for the bitmap's box, finds room at the pen, uploads the pixels and stores the quad. The pen,
 * the row height and the map describe one layout, so reset() drops them together. The constructor,
 * and a call that misses, need a current GL context.
 */
#include "engine/render/gl/GlGlyphAtlas.h"

#include "engine/core/Assert.h"
#include "engine/render/gl/GlApi.h"
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <stdexcept>

namespace engine::gl {

struct GlGlyphAtlas::FontEntry {
    std::shared_ptr<Font> font;  // held: stb reads the font's bytes in place
    stbtt_fontinfo info{};
};

GlGlyphAtlas::GlGlyphAtlas() {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Starts zeroed so that filtering at a glyph's edge blends with nothing rather than with
    // undefined texels.
    std::vector<std::uint8_t> empty(static_cast<std::size_t>(SIZE) * SIZE, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SIZE, SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlGlyphAtlas::~GlGlyphAtlas() { glDeleteTextures(1, &_texture); }

GlGlyphAtlas::FontEntry& GlGlyphAtlas::fontEntry(const std::shared_ptr<Font>& font) {
    for (auto& entry : _fonts)
        if (entry->font == font) return *entry;
    // Added to the list only after stb accepts the data, so a failed font leaves no entry behind.
    // The unique_ptr keeps the entry's address fixed as the vector grows.
    auto entry = std::make_unique<FontEntry>();
    entry->font = font;
    const std::span<const std::uint8_t> bytes = font->data();
    if (bytes.empty() || !stbtt_InitFont(&entry->info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
        throw std::runtime_error("[GlGlyphAtlas::fontEntry] the font '" + font->name() + "' has no TrueType data to rasterise");
    _fonts.push_back(std::move(entry));
    return *_fonts.back();
}

// Parsed fonts and old texels stay; new glyphs overwrite the latter. References returned by
// glyph() before this are dead.
void GlGlyphAtlas::reset() {
    _glyphs.clear();
    _penX = 1;
    _penY = 1;
    _rowHeight = 0;
}

const GlyphQuad& GlGlyphAtlas::glyph(const std::shared_ptr<Font>& requested, char32_t codepoint, int pixelSize) {
    // The glyph comes from whichever font measured it (Font::usesFallback), at the same pixels per em.
    const std::shared_ptr<Font>& font = requested->usesFallback(codepoint) ? requested->fallback() : requested;
    pixelSize = std::clamp(pixelSize, 4, 256);
    // The key may hold a raw pointer because the FontEntry keeps the font alive. The size is
    // clamped first, so 300 and 256 share an entry.
    const auto key = std::make_tuple(font.get(), codepoint, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    FontEntry& entry = fontEntry(font);
    const float scale = stbtt_ScaleForMappingEmToPixels(&entry.info, static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&entry.info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    GlyphQuad quad;
    // A blank such as a space skips the upload but is still cached, with a zero size.
    if (w > 0 && h > 0) {
        if (_penX + w + 1 > SIZE) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        if (_penY + h + 1 > SIZE) reset();
        std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(w) * h);
        stbtt_MakeCodepointBitmap(&entry.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
        // stb writes the top row first; the atlas keeps GL's bottom-first order.
        std::vector<std::uint8_t> flipped(bitmap.size());
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap.data() + static_cast<std::size_t>(row) * w, w, flipped.data() + static_cast<std::size_t>(h - 1 - row) * w);
        // Sizes are clamped to 256 px, so a glyph always fits a fresh row of the 1024 px atlas.
        BL_ASSERT(_penX + w <= SIZE && _penY + h <= SIZE, "a glyph placed past the edge of the atlas");
        glBindTexture(GL_TEXTURE_2D, _texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, _penX, _penY, w, h, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
        // stb's box has y down from the baseline: y0 = -12 and y1 = 3 give a height of 15 and an
        // offset of -3, three pixels below the baseline.
        quad.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        quad.size = {static_cast<float>(w), static_cast<float>(h)};
        quad.uvMin = {static_cast<float>(_penX) / SIZE, static_cast<float>(_penY) / SIZE};
        quad.uvMax = {static_cast<float>(_penX + w) / SIZE, static_cast<float>(_penY + h) / SIZE};
        // One texel is left between neighbours against bleeding: a 10 px glyph at 1 moves the pen
        // to 12.
        _penX += w + 1;
        _rowHeight = std::max(_rowHeight, h);
    }
    return _glyphs.emplace(key, quad).first->second;
}

}  // namespace engine::gl
