/*
 * Turns the graphics of all root canvases into textured, coloured triangles in screen pixels and
 * draws them with the Ui program. draw() sets the GL state, has the glyphs rasterised, then walks
 * the graphics in order. For each one, addImage or addText names its texture through use() and
 * appends to _vertices and _indices. Pending triangles are drawn only when the texture changes or
 * the frame ends, so neighbours on one texture share a draw call. Since vertices are transformed
 * on the CPU, graphics with different matrices can sit in the same batch.
 */
#include "engine/render/gl/GlUiRenderer.h"

#include "engine/image/Sprite.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr float PI = 3.14159265f;

// Where a ray from `center` (inside the unit square) at `angle` leaves the square.
glm::vec2 squareExit(glm::vec2 center, float angle) {
    // Only the sides the ray heads for are tried, and the nearest crossing wins: from (0.5, 0.5)
    // at angle 0, t is 0.5 and the exit is (1, 0.5). The 1e-6 margin matters for centres on an
    // edge: from (0, 0) straight up, the cosine may round to a tiny negative number, and without
    // the margin t would become 0 and the point would collapse onto the centre.
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - center.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -center.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - center.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -center.y / d.y);
    return center + d * t;
}

}  // namespace

// Has to run before a graphic appends its vertices, because a batch is drawn with a single texture
// and a single way of reading it.
void GlUiRenderer::use(unsigned texture, bool alphaTexture) {
    if (texture == _texture && alphaTexture == _alphaTexture) return;
    // The pending triangles belong to the old texture, so they go out before the fields change.
    flush();
    _texture = texture;
    _alphaTexture = alphaTexture;
}

void GlUiRenderer::quad(const glm::mat4& toScreen, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                        const glm::vec4& color) {
    // Indices count from the start of the batch: with 8 vertices pending, this quad adds 8, 9, 10
    // and 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    const glm::vec2 corners[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    const glm::vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        // Dropping w suits an affine matrix, where it stays 1.
        v.position = glm::vec3(toScreen * glm::vec4(corners[i], 0.0f, 1.0f));
        v.uv = uvs[i];
        v.color = color;
        _vertices.push_back(v);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(base + i);
}

void GlUiRenderer::flush() {
    // Keeps a texture change with nothing pending from counting as a draw call.
    if (_indices.empty()) return;
    const GlProgram& program = _shaders.program(ProgramKind::Ui);
    program.use();
    program.set("u_alphaTexture", _alphaTexture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    _buffer.draw(_vertices, _indices);
    ++_drawCalls;
    // Clearing keeps the capacity, so later batches reuse the memory.
    _vertices.clear();
    _indices.clear();
}

// Filled and sliced images return from their own branches; the rest, including a sliced image
// without a border, reach the single stretched quad at the end.
void GlUiRenderer::addImage(const Image& image) {
    const Color c = image.effectiveColor();
    if (c.a <= 0.0f) return;
    const glm::vec4 color = c.toVec4();
    const glm::mat4& toScreen = image.rectTransform().localToWorldMatrix();
    const Sprite* sprite = image.sprite().get();
    use(_textures.get(sprite ? sprite->texture() : nullptr), false);
    // x and y hold the origin, z and w the size: with (0.25, 0.5, 0.25, 0.25), the fraction (1, 1)
    // maps to (0.5, 0.75).
    const glm::vec4 uvRect = sprite ? sprite->uvRect() : glm::vec4(0, 0, 1, 1);
    const glm::vec2 uv0(uvRect.x, uvRect.y), uvSize(uvRect.z, uvRect.w);
    const Rect area = image.drawingRect();
    auto uvAt = [&](glm::vec2 fraction) { return uv0 + fraction * uvSize; };

    if (image.type() == Image::Type::Filled) {
        const Image::FillMethod method = image.fillMethod();
        if (image.fillAmount() <= 0.0f) return;
        if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical) {
            const Rect shown = image.filledRect();
            // The texture is cut together with the rectangle instead of being squeezed into it: 40
            // units shown from the left of 100 give fractions 0 to 0.4. The lower bound avoids
            // dividing by zero for an empty area.
            const glm::vec2 f0 = (shown.min() - area.min()) / glm::max(area.size(), glm::vec2(1e-6f));
            const glm::vec2 f1 = (shown.max() - area.min()) / glm::max(area.size(), glm::vec2(1e-6f));
            quad(toScreen, shown.min(), shown.max(), uvAt(f0), uvAt(f1), color);
            return;
        }
        // Radial fills: a fan around the centre (360), an edge's midpoint (180) or a corner (90).
        const int origin = image.fillOrigin();
        glm::vec2 center(0.5f);
        float start = 0.0f, sweep = 2.0f * PI;
        if (method == Image::FillMethod::Radial360) {
            const float starts[4] = {-PI / 2, PI, PI / 2, 0.0f};  // bottom, left, top, right
            // The mask keeps the index within the table for any origin, so 4 wraps to 0.
            start = starts[origin & 3];
        } else if (method == Image::FillMethod::Radial180) {
            const glm::vec2 centers[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
            // Angles at which a clockwise fill begins: from the bottom midpoint it starts pointing
            // left at PI and falls through straight up to 0, staying inside the square.
            const float starts[4] = {PI, PI / 2, 0.0f, -PI / 2};
            center = centers[origin & 3];
            start = starts[origin & 3];
            sweep = PI;
        } else {
            const glm::vec2 centers[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float starts[4] = {PI / 2, 0.0f, -PI / 2, PI};
            center = centers[origin & 3];
            start = starts[origin & 3];
            sweep = PI / 2;
        }
        // Clockwise on a y-up screen is a falling angle; a partial fan turning the other way starts
        // from the far end of its arc.
        if (image.fillClockwise()) sweep = -sweep;
        else if (method != Image::FillMethod::Radial360) start -= sweep;
        // Signed by direction. A half-filled bottom-left corner runs clockwise from PI/2 down to
        // PI/4; the other way it starts at 0 and rises to PI/4.
        const float total = sweep * image.fillAmount();
        // 96 steps for a whole turn, so a tenth needs 10. A full turn has steps of 3.75 degrees,
        // which puts a point on each corner of the square.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(total) / (2.0f * PI) * 96.0f)));
        const auto base = static_cast<std::uint32_t>(_vertices.size());
        auto push = [&](glm::vec2 fraction) {
            Vertex v;
            v.position = glm::vec3(toScreen * glm::vec4(area.min() + fraction * area.size(), 0.0f, 1.0f));
            v.uv = uvAt(fraction);
            v.color = color;
            _vertices.push_back(v);
        };
        // The centre takes index base, and the steps + 1 rim points follow it. On a full turn the
        // last rim point repeats the first and closes the fan.
        push(center);
        for (int i = 0; i <= steps; ++i) push(squareExit(center, start + total * static_cast<float>(i) / steps));
        // The winding depends on the fill direction, which works because draw() turns face culling
        // off.
        for (int i = 0; i < steps; ++i) {
            _indices.push_back(base);
            _indices.push_back(base + 1 + static_cast<std::uint32_t>(i));
            _indices.push_back(base + 2 + static_cast<std::uint32_t>(i));
        }
        return;
    }

    if (image.type() == Image::Type::Sliced && sprite && sprite->border() != glm::vec4(0.0f)) {
        const glm::vec4 b = sprite->border();  // left, bottom, right, top in sprite pixels
        const float unitsPerPixel = 1.0f / std::max(image.pixelsPerUnit(), 1e-6f);
        const PixelRect pr = sprite->rect();
        const glm::vec2 px(std::max(pr.width, 1.0f), std::max(pr.height, 1.0f));
        // The frame shrinks evenly when the rectangle is smaller than the border.
        const float fit = std::min({1.0f, area.width / std::max((b.x + b.z) * unitsPerPixel, 1e-6f),
                                    area.height / std::max((b.y + b.w) * unitsPerPixel, 1e-6f)});
        // Corners keep their size while the middle stretches. In an area 30 wide from 0, with
        // borders of 20 units on both sides, fit is 0.75 and the edges are 0, 15, 15, 30, leaving
        // the middle column empty.
        const float xs[4] = {area.x, area.x + b.x * unitsPerPixel * fit, area.xMax() - b.z * unitsPerPixel * fit, area.xMax()};
        const float ys[4] = {area.y, area.y + b.y * unitsPerPixel * fit, area.yMax() - b.w * unitsPerPixel * fit, area.yMax()};
        // Not scaled by fit, so a shrunken corner still shows its whole piece of the sprite: a
        // border of 8 in 32 pixels ends at 0.25.
        const float us[4] = {0.0f, b.x / px.x, 1.0f - b.z / px.x, 1.0f};
        const float vs[4] = {0.0f, b.y / px.y, 1.0f - b.w / px.y, 1.0f};
        // Up to nine cells; those without width or height are skipped.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad(toScreen, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uvAt({us[i], vs[j]}), uvAt({us[i + 1], vs[j + 1]}), color);
        return;
    }
    quad(toScreen, area.min(), area.max(), uvAt({0, 0}), uvAt({1, 1}), color);
}

namespace {

// Asked by both text passes, so the glyphs prepared are those of the texts drawn.
bool shown(const Text& text) { return text.effectiveColor().a > 0.0f && !text.text().empty(); }

const std::shared_ptr<Font>& fontOf(const Text& text) { return text.font() ? text.font() : Font::defaultFont(); }

// The size the text's glyphs are rasterised at: its font size in the screen pixels it covers.
int pixelSizeOf(const Text& text) {
    // The first column's length is the horizontal scale, even under rotation: font size 20 at
    // scale 1.5 gives 30 pixels. The result is at least 1, so addText can divide by it.
    const glm::mat4& toScreen = text.rectTransform().localToWorldMatrix();
    const float unitPixels = std::max(glm::length(glm::vec2(toScreen[0])), 1e-4f);  // screen pixels per canvas unit
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(text.resolvedFontSize()) * unitPixels)));
}

}  // namespace

// Called for its effect on the atlas. Font, code point and pixel size have to be worked out as in
// addText, or the later pass would request different glyphs.
void GlUiRenderer::rasteriseGlyphs(const Text& text) {
    if (!shown(text)) return;
    const std::shared_ptr<Font>& font = fontOf(text);
    const int pixelSize = pixelSizeOf(text);
    for (const TextLine& line : text.layout().lines)
        for (char32_t cp : decodeUtf8(line.text)) _atlas.glyph(font, cp, pixelSize);
}

void GlUiRenderer::addText(const Text& text) {
    if (!shown(text)) return;
    const glm::vec4 color = text.effectiveColor().toVec4();
    const std::shared_ptr<Font>& font = fontOf(text);
    const glm::mat4& toScreen = text.rectTransform().localToWorldMatrix();
    const auto size = static_cast<float>(text.resolvedFontSize());
    const int pixelSize = pixelSizeOf(text);
    // Glyph boxes are measured in rasterised pixels, the layout in canvas units. For size 20
    // rasterised at 30, a box 15 pixels wide spans 10 units.
    const float toUnits = size / static_cast<float>(pixelSize);  // rasterised pixels to canvas units
    use(_atlas.texture(), true);
    for (const TextLine& line : text.layout().lines) {
        glm::vec2 pen = line.origin;
        // Starts afresh on each line, so no kerning is applied before a line's first character.
        char32_t previous = 0;
        for (char32_t cp : decodeUtf8(line.text)) {
            if (previous) pen.x += font->kerning(previous, cp, size);
            const GlyphQuad& g = _atlas.glyph(font, cp, pixelSize);
            // A glyph without width adds no quad, yet the pen still advances.
            if (g.size.x > 0.0f) {
                const glm::vec2 min = pen + g.offset * toUnits;
                quad(toScreen, min, min + g.size * toUnits, g.uvMin, g.uvMax, color);
            }
            pen.x += font->advance(cp, size);
            previous = cp;
        }
    }
}

int GlUiRenderer::draw(int screenWidth, int screenHeight) {
    _drawCalls = 0;
    Canvas::forceUpdateCanvases();
    const auto canvases = Canvas::rootCanvasesInDrawOrder();
    if (canvases.empty()) return 0;
    // Without a depth test, drawing order alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: half-transparent over opaque
    // gives 0.5 + 0.5 = 1, where SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, screenWidth, screenHeight);
    const GlProgram& program = _shaders.program(ProgramKind::Ui);
    program.use();
    // Set once per frame, since a uniform keeps its value in the program across the flushes.
    program.set("u_screenSize", glm::vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
    program.set("u_texture", 0);
    _texture = 0;
    // New glyphs go into the atlas before any draw of this frame samples it: writing a texture that a
    // queued draw reads makes a software rasteriser finish the whole frame so far first, and wait for it.
    for (Canvas* canvas : canvases)
        for (Graphic* graphic : canvas->graphicsInDrawOrder())
            if (const auto* text = dynamic_cast<const Text*>(graphic)) rasteriseGlyphs(*text);
    // Images and texts share one walk to keep their stacking, at the price of a flush whenever the
    // texture switches between them.
    for (Canvas* canvas : canvases)
        for (Graphic* graphic : canvas->graphicsInDrawOrder()) {
            if (const auto* image = dynamic_cast<const Image*>(graphic)) addImage(*image);
            else if (const auto* text = dynamic_cast<const Text*>(graphic)) addText(*text);
        }
    // No further use() follows the last batch, so it would otherwise miss this frame.
    flush();
    return _drawCalls;
}

}  // namespace engine::gl
