#pragma once
// Breaking text into lines and placing the lines in a rectangle, measured on a real font. Lines break
// at every '\n' and, when wrapping, at the last space that keeps the line within the width; a word
// wider than the whole width stays on its own line and overflows it (best fit shrinks such a word
// until it fits).
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

struct TextLine {
    std::string text;
    float width = 0;       // advance width
    glm::vec2 origin{0};   // the left end of the baseline, in the rectangle's space
};

struct TextLayoutSettings {
    float fontSize = 14;
    float lineSpacing = 1;
    std::optional<float> wrapWidth;  // break at spaces to stay within this width
    bool truncate = false;           // leave out lines below the rectangle's bottom
    TextAnchor alignment = TextAnchor::UpperLeft;
    Rect extents;                    // where the lines are placed
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0;   // the widest line
    float height = 0;  // line count times the line pitch
};

class TextLayout {
public:
    static std::vector<std::string> breakLines(const Font& font, std::string_view text, float fontSize,
                                               std::optional<float> wrapWidth);
    // Baseline to baseline.
    static float linePitch(const Font& font, float fontSize, float lineSpacing);
    static TextLayoutResult layout(const Font& font, std::string_view text, const TextLayoutSettings& settings);
};

}  // namespace engine
