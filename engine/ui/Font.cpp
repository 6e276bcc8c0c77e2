/*
 * Loads a TrueType font from a mapped file or from bytes held in memory and answers text measuring
 * questions through stb_truetype. Each lookup goes through a glyph table that records which font
 * supplies a code point, this one or its fallback, and widths are scaled by that owner. The
 * fallback is chosen lazily, at the first code point the font lacks or the first call that asks
 * for it. The UTF-8 decoder at the end feeds the measuring of whole lines.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb_truetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// A read-only mapping of a whole file; empty when the file cannot be mapped (an empty file, say).
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        // mmap rejects a length of zero, so an empty file leaves the object empty here. The
        // mapping outlives the descriptor, which is closed on both paths.
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* address = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (address != MAP_FAILED) {
                _address = address;
                _size = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (_address) ::munmap(_address, _size);
    }
    // The destructor unmaps the address, so a copy would unmap the same range twice.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(_address), _size}; }

private:
    void* _address = nullptr;
    std::size_t _size = 0;
};

}  // namespace

struct Font::Impl {
    std::vector<std::uint8_t> owned;     // fromBytes
    std::unique_ptr<MappedFile> mapped;  // load
    // Views either `owned` or the mapping. `info` keeps a pointer into these bytes, so their
    // storage must stay put for as long as this Impl lives.
    std::span<const std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Lookups are the hot path of text measuring: keep glyph indices, advances and kerning pairs.
    struct Glyph {
        const Impl* owner = nullptr;  // this font, or the fallback's when only it has the glyph
        int index = 0;
        int advance = 0;              // in the owner's units
    };
    mutable std::unordered_map<char32_t, Glyph> glyphs;
    mutable std::map<std::pair<int, int>, int> kerns;
    mutable std::shared_ptr<Font> fallback;
    // Kept apart from `fallback` because null is a valid choice: it tells "none wanted" from "not
    // decided yet".
    mutable bool fallbackChosen = false;

    const Font* fallbackFont() const {
        if (!fallbackChosen) {
            fallback = Font::defaultFallback();
            fallbackChosen = true;
        }
        return fallback.get();
    }
    // Looks only in this font and leaves the cache alone. A missing code point gets index 0, the
    // font's missing-glyph box, which still has an advance.
    Glyph ownGlyph(char32_t cp) const {
        Glyph g{this, stbtt_FindGlyphIndex(&info, static_cast<int>(cp)), 0};
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &g.advance, &lsb);
        return g;
    }
    // The returned reference stays good while further glyphs are added, since unordered_map does
    // not move its elements; kerning() and measure() hold several at once. Only setFallback()
    // clears the table. When neither font has the code point, the entry stays this font's own
    // index 0.
    const Glyph& glyph(char32_t cp) const {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g = ownGlyph(cp);
        // One level only, from the fallback's own table: fonts that name each other never loop.
        if (g.index == 0)
            if (const Font* other = fallbackFont(); other && other->_impl.get() != this)
                if (const Glyph borrowed = other->_impl->ownGlyph(cp); borrowed.index != 0) g = borrowed;
        return glyphs.emplace(cp, g).first->second;
    }
    // Takes glyph indices of this font, not code points, and returns font units. Pairs without
    // kerning are cached as 0 too.
    int kern(int a, int b) const {
        auto key = std::make_pair(a, b);
        auto it = kerns.find(key);
        if (it != kerns.end()) return it->second;
        int k = stbtt_GetGlyphKernAdvance(&info, a, b);
        kerns.emplace(key, k);
        return k;
    }
    // Pixels per font unit: with 2048 units to the em and a size of 20, an advance of 1024 becomes
    // 10.
    float scale(float fontSize) const { return stbtt_ScaleForMappingEmToPixels(&info, fontSize); }
};

Font::Font(std::shared_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

namespace {

// Shared by both ways of loading; `bytes` must already be set. Empty data is turned into offset -1
// first, so that stb_truetype never reads from it.
std::shared_ptr<Font::Impl> parsed(std::shared_ptr<Font::Impl> impl, const std::string& name) {
    const int offset = impl->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset))
        throw std::runtime_error("[Font::fromBytes] '" + name + "' is not a TrueType font.");
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return impl;
}

}  // namespace

std::shared_ptr<Font> Font::fromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    auto impl = std::make_shared<Impl>();
    impl->owned = std::move(bytes);
    // The span points at the vector's final place inside the Impl, so it is taken after the move.
    impl->bytes = impl->owned;
    auto font = std::shared_ptr<Font>(new Font(parsed(std::move(impl), name)));
    font->setName(std::move(name));
    return font;
}

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("[Font::load] Cannot open '" + path + "'.");
    auto slash = path.find_last_of('/');
    // The name is the file name without its directory and last extension: "/fonts/a.b.ttf" gives
    // "a.b", and a path without a slash is used from its start.
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    auto mapped = std::make_unique<MappedFile>(path);
    if (mapped->bytes().empty()) {
        // Nothing to map (an empty file): read it, so that it fails as bytes that are not a font do.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto font = fromBytes(std::move(bytes), name);
        font->setPath(path);
        return font;
    }
    auto impl = std::make_shared<Impl>();
    // The span is taken before `mapped` is moved from; moving the unique_ptr leaves the mapping at
    // the same address.
    impl->bytes = mapped->bytes();
    impl->mapped = std::move(mapped);
    auto font = std::shared_ptr<Font>(new Font(parsed(std::move(impl), name)));
    font->setName(std::move(name));
    font->setPath(path);
    return font;
}

const std::shared_ptr<Font>& Font::defaultFallback() {
    // The initialiser runs once and its null result is kept as well, so a failed load is neither
    // retried nor reported again.
    static const std::shared_ptr<Font> font = []() -> std::shared_ptr<Font> {
        std::shared_ptr<Font> loaded;
        try {
            loaded = load(FALLBACK_FONT_PATH);
        } catch (const std::exception& e) {
            Log::warning(std::string("[Font::defaultFallback] ") + e.what() +
                         " Japanese and Chinese text shows empty boxes; install fonts-droid-fallback (scripts/bootstrap).");
            return nullptr;
        }
        loaded->_impl->fallbackChosen = true;  // the last resort has none of its own
        return loaded;
    }();
    return font;
}

const std::shared_ptr<Font>& Font::fallback() const {
    // Makes the choice first, so a null result means that there is no fallback.
    _impl->fallbackFont();
    return _impl->fallback;
}

void Font::setFallback(std::shared_ptr<Font> fallback) {
    _impl->fallback = std::move(fallback);
    _impl->fallbackChosen = true;
    // Cached glyphs may point at the old fallback's Impl, which may be gone once it is replaced,
    // and code points found missing must be looked up again.
    _impl->glyphs.clear();
    _impl->kerns.clear();
}

bool Font::usesFallback(char32_t cp) const { return _impl->glyph(cp).owner != _impl.get(); }

const std::shared_ptr<Font>& Font::defaultFont() {
    // Immutable once loaded, so one copy serves every world of the run.
    static const std::shared_ptr<Font> font = load(DEFAULT_FONT_PATH);
    return font;
}

FontMetrics Font::metrics(float fontSize) const {
    const float s = _impl->scale(fontSize);
    return {_impl->ascent * s, _impl->descent * s, _impl->lineGap * s};
}

float Font::advance(char32_t cp, float fontSize) const {
    const Impl::Glyph& g = _impl->glyph(cp);
    // The advance is in the owner's units, so a borrowed glyph must be scaled by the fallback's
    // em, which may differ from this font's.
    return g.advance * g.owner->scale(fontSize);
}

float Font::kerning(char32_t left, char32_t right, float fontSize) const {
    const Impl::Glyph& a = _impl->glyph(left);
    const Impl::Glyph& b = _impl->glyph(right);
    // Pairs are kerned only within one font; across fonts there is no table to ask.
    if (a.owner != b.owner) return 0.0f;
    return a.owner->kern(a.index, b.index) * a.owner->scale(fontSize);
}

// For example, at size 20 with 2048 units to the em, two own glyphs of 1024 kerned by -128 sum to
// 1920 units, or 18.75; a borrowed glyph one em wide adds 20, giving 38.75.
float Font::measure(std::string_view utf8, float fontSize) const {
    const std::u32string cps = decodeUtf8(utf8);
    // Own glyphs are summed in whole font units, as before any fallback; borrowed ones in ems.
    int units = 0;
    float borrowedEms = 0.0f;
    const Impl::Glyph* previous = nullptr;
    for (char32_t cp : cps) {
        const Impl::Glyph& g = _impl->glyph(cp);
        const bool own = g.owner == _impl.get();
        int add = g.advance;
        // The kerning of a pair is added with its right-hand glyph, and a change of font between
        // neighbours adds none.
        if (previous && previous->owner == g.owner) add += g.owner->kern(previous->index, g.index);
        if (own) units += add;
        else borrowedEms += static_cast<float>(add) * g.owner->scale(1.0f);
        previous = &g;
    }
    return units * _impl->scale(fontSize) + borrowedEms * fontSize;
}

bool Font::hasGlyph(char32_t cp) const {
    const Impl::Glyph& g = _impl->glyph(cp);
    // Both tests are needed: a code point that neither font has is still owned by this font, with
    // index 0.
    return g.owner == _impl.get() && g.index != 0;
}

std::span<const std::uint8_t> Font::data() const { return _impl->bytes; }

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // Each pass consumes at least one byte and yields one code point, so the byte count is enough
    // room.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text is replaced byte by byte: a final E2 82 gives
        // two U+FFFD.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes E9.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips only the lead byte, so what follows is decoded afresh: C3 41 gives U+FFFD and
            // then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
