/*
 * Turns a string into placed lines: layout breaks the text, drops the lines that do not fit when
 * truncating, then measures each remaining line and gives it a baseline origin from the alignment
 * factors. Y grows upwards, so lines step down from the rectangle's top by one pitch each. The
 * functions keep no state; breaking, pitch and measuring have to use the same font size for the
 * widths to agree.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Greedy: a word joins the line while the joined string, measured as a whole, stays within width.
// An empty paragraph still pushes one empty line, so blank lines keep their height.
void wrapParagraph(const Font& font, std::string_view paragraph, float fontSize, float width, std::vector<std::string>& out) {
    std::string line;
    std::size_t start = 0;
    bool first = true;
    // The <= admits an empty last word: for "a " start reaches 2, the size, and the trailing space
    // is kept if it fits.
    while (start <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', start);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(start, space - start);
        std::string candidate = first ? std::string(word) : line + " " + std::string(word);
        if (first || font.measure(candidate, fontSize) <= width) {
            line = std::move(candidate);
        } else {
            out.push_back(std::move(line));
            line = std::string(word);
        }
        first = false;
        start = space + 1;
    }
    out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> TextLayout::breakLines(const Font& font, std::string_view text, float fontSize,
                                                std::optional<float> wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Text with "\r\n" breaks leaves the '\r' at the paragraph's end, where it would be
        // measured and drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (wrapWidth) wrapParagraph(font, paragraph, fontSize, *wrapWidth, lines);
        else lines.emplace_back(paragraph);
        // Checked after the paragraph is added, so "a\n" gives two lines, "a" and an empty one.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

float TextLayout::linePitch(const Font& font, float fontSize, float lineSpacing) {
    return font.metrics(fontSize).lineHeight() * lineSpacing;
}

TextLayoutResult TextLayout::layout(const Font& font, std::string_view text, const TextLayoutSettings& s) {
    TextLayoutResult result;
    if (text.empty()) return result;
    std::vector<std::string> lines = breakLines(font, text, s.fontSize, s.wrapWidth);
    const float pitch = linePitch(font, s.fontSize, s.lineSpacing);
    if (s.truncate && pitch > 0.0f) {
        // A small tolerance so that a rectangle made exactly n lines tall shows n lines.
        const auto fitting = static_cast<std::size_t>(std::floor(s.extents.height / pitch + 1e-4f));
        // Height 50 at pitch 20 fits 2 lines, so a third is dropped. This comes before
        // result.height is computed, so alignment sees only the lines kept.
        if (lines.size() > fitting) lines.resize(fitting);
    }
    const float ascent = font.metrics(s.fontSize).ascent;
    result.height = pitch * static_cast<float>(lines.size());
    // With extents from 0 to 100, two lines at pitch 20 and a middle alignment, top is 100 - (100
    // - 40) * 0.5 = 70.
    const float top = s.extents.yMax() - (s.extents.height - result.height) * verticalFactorFromTop(s.alignment);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.width = font.measure(lines[i], s.fontSize);
        line.origin = {s.extents.x + (s.extents.width - line.width) * horizontalFactor(s.alignment),
                       top - ascent - pitch * static_cast<float>(i)};
        line.text = std::move(lines[i]);
        result.width = std::max(result.width, line.width);
        result.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace engine
