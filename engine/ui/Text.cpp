/*
 * Measures text and picks its font size, then hands the settings to TextLayout to arrange the
 * lines. With best fit on, resolvedFontSize searches for the largest size that fitsAt accepts and
 * caches it; otherwise the set size is used. The preferred sizes ignore best fit and use the set
 * font size.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

int checkedSize(int size, const char* method) {
    if (size < 1 || size > 300)
        throw std::out_of_range(std::string("[Text::") + method + "] A font size must be 1 to 300, got " + std::to_string(size) + ".");
    return size;
}

// Absorbs float rounding, so text exactly as large as its area still fits.
constexpr float FIT_TOLERANCE = 1e-3f;

}  // namespace

void Text::setFontSize(int size) { _fontSize = checkedSize(size, "setFontSize"); }
void Text::setMinSize(int size) { _minSize = checkedSize(size, "setMinSize"); }
void Text::setMaxSize(int size) { _maxSize = checkedSize(size, "setMaxSize"); }

const Font& Text::resolvedFont() const { return _font ? *_font : *Font::defaultFont(); }

// Without a RectTransform the area is empty, so wrapping and fitting work against zero width and
// height.
Rect Text::ownRect() const {
    const RectTransform* rt = rectTransformOf(gameObject());
    return rt ? rt->rect() : Rect{};
}

bool Text::fitsAt(int size, const Rect& area) const {
    const Font& font = resolvedFont();
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    const auto lines = TextLayout::breakLines(font, _text, static_cast<float>(size), wrap ? std::optional<float>(area.width) : std::nullopt);
    const float height = TextLayout::linePitch(font, static_cast<float>(size), _lineSpacing) * static_cast<float>(lines.size());
    if (height > area.height + FIT_TOLERANCE) return false;
    // Checked with wrapping on as well: one line wider than the area rejects the size.
    for (const auto& line : lines)
        if (font.measure(line, static_cast<float>(size)) > area.width + FIT_TOLERANCE) return false;
    return true;
}

int Text::resolvedFontSize() const {
    if (!_bestFit) return _fontSize;
    const int lo = _minSize;
    // A maximum below the minimum collapses the range to the minimum: 20 and 10 give 20 to 20.
    const int hi = std::max(_minSize, _maxSize);
    const Rect area = ownRect();
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    FitCache& c = _fitCache;
    // The key has to cover every input fitsAt reads; a new one left out here would return a stale
    // size.
    if (c.text == _text && c.font == _font && c.area == area.size() && c.minSize == lo && c.maxSize == hi &&
        c.lineSpacing == _lineSpacing && c.wrap == wrap)
        return c.size;

    // Fitting only gets harder as the size grows (wider words, no fewer lines), so bisect.
    int best = lo;
    if (fitsAt(hi, area)) {
        best = hi;
    } else if (fitsAt(lo, area)) {
        // `good` always fits and `bad` never does. From 10 to 40 with 25 the largest fit, the
        // tries are 25, 32, 28 and 26, ending at 25. When even the minimum is too big, `best`
        // stays at the minimum.
        int good = lo, bad = hi;
        while (bad - good > 1) {
            const int mid = good + (bad - good) / 2;
            (fitsAt(mid, area) ? good : bad) = mid;
        }
        best = good;
    }
    c = {_text, _font, area.size(), lo, hi, _lineSpacing, wrap, best};
    return best;
}

float Text::preferredWidthAt(float fontSize) const {
    const Font& font = resolvedFont();
    float widest = 0.0f;
    for (const auto& line : TextLayout::breakLines(font, _text, fontSize, std::nullopt))
        widest = std::max(widest, font.measure(line, fontSize));
    return widest;
}

float Text::preferredWidth() const { return preferredWidthAt(static_cast<float>(_fontSize)); }

// When wrapping, the height depends on the rectangle's current width, so set the width before
// reading it.
float Text::preferredHeight() const {
    const Font& font = resolvedFont();
    const float size = static_cast<float>(_fontSize);
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    const auto lines = TextLayout::breakLines(font, _text, size, wrap ? std::optional<float>(ownRect().width) : std::nullopt);
    return TextLayout::linePitch(font, size, _lineSpacing) * static_cast<float>(lines.size());
}

TextLayoutResult Text::layout() const {
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(resolvedFontSize());
    s.lineSpacing = _lineSpacing;
    s.extents = ownRect();
    // Set only when wrapping; otherwise the field keeps its default.
    if (_horizontalOverflow == HorizontalWrapMode::Wrap) s.wrapWidth = s.extents.width;
    s.truncate = _verticalOverflow == VerticalWrapMode::Truncate;
    s.alignment = _alignment;
    return TextLayout::layout(resolvedFont(), _text, s);
}

}  // namespace engine
