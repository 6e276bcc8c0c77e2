#pragma once
// A label: UTF-8 text drawn with a font at a size, aligned in its rectangle.
//
// Best fit draws at the largest whole size between minSize and maxSize at which the text fits the
// rectangle (wrapped to its width when wrapping is on, and no taller than it); minSize when none fits.
// Preferred sizes are measured at fontSize, as layout code that sizes a rectangle to its text wants.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine {

class Font;

class Text : public Graphic {
    BL_COMPONENT(Text)
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    const std::string& text() const { return _text; }
    void setText(std::string text) { _text = std::move(text); }
    // Null means the default font (DejaVu Sans).
    const std::shared_ptr<Font>& font() const { return _font; }
    void setFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    const Font& resolvedFont() const;

    int fontSize() const { return _fontSize; }
    void setFontSize(int size);  // 1..300
    float lineSpacing() const { return _lineSpacing; }
    void setLineSpacing(float spacing) { _lineSpacing = spacing; }
    bool bestFit() const { return _bestFit; }
    void setBestFit(bool bestFit) { _bestFit = bestFit; }
    int minSize() const { return _minSize; }
    void setMinSize(int size);  // 1..300
    int maxSize() const { return _maxSize; }
    void setMaxSize(int size);  // 1..300
    TextAnchor alignment() const { return _alignment; }
    void setAlignment(TextAnchor alignment) { _alignment = alignment; }
    HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode mode) { _horizontalOverflow = mode; }
    VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode mode) { _verticalOverflow = mode; }

    // The size the text is drawn at: fontSize, or the best-fit size.
    int resolvedFontSize() const;
    // The widest line at fontSize, breaking only at line breaks.
    float preferredWidth() const;
    // The same at another size (the best-fit size, say).
    float preferredWidthAt(float fontSize) const;
    // All lines at fontSize, wrapped to the rectangle's width when wrapping.
    float preferredHeight() const;
    // The lines as drawn: at the resolved size, wrapped, aligned and truncated in the rectangle.
    TextLayoutResult layout() const;

private:
    Rect ownRect() const;
    bool fitsAt(int size, const Rect& area) const;

    std::string _text;
    std::shared_ptr<Font> _font;
    int _fontSize = 14;
    float _lineSpacing = 1.0f;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;

    // Best fit searches many sizes; the answer is kept until something it depends on changes.
    struct FitCache {
        std::string text;
        std::shared_ptr<Font> font;  // held, so a replaced font can never be mistaken for the old one
        glm::vec2 area{-1.0f};
        int minSize = 0, maxSize = 0;
        float lineSpacing = 0;
        bool wrap = false;
        int size = 0;
    };
    mutable FitCache _fitCache;
    BOOST_DESCRIBE_CLASS(Text, (Graphic), (), (),
                         (_text, _font, _fontSize, _lineSpacing, _bestFit, _minSize, _maxSize, _alignment,
                          _horizontalOverflow, _verticalOverflow))
};

}  // namespace engine
