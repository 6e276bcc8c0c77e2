#pragma once
// Reading a read-back frame the way a person looks at it: a colour at a point (the median of a small
// patch, so an edge or a stray pixel decides nothing), how much of a rectangle shows a colour, and
// rectangles of UI elements in screen pixels. Coordinates are pixels from the bottom-left, as the
// camera's worldToScreenPoint and the overlay canvas give them.
#include "engine/math/Color.h"
#include "engine/image/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game_shots {

// The largest channel difference: "this pixel shows that colour" within a tolerance.
inline float colorDistance(const engine::Color& a, const engine::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Per channel, the median of the (2 radius + 1)^2 pixels around the point (clipped to the image).
inline engine::Color colorAt(const engine::Texture& image, glm::vec2 point, int radius = 2) {
    const int cx = static_cast<int>(std::lround(point.x)), cy = static_cast<int>(std::lround(point.y));
    std::vector<float> r, g, b;
    for (int y = std::max(0, cy - radius); y <= std::min(image.height() - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(image.width() - 1, cx + radius); ++x) {
            const engine::Color c = image.getPixel(x, y);
            r.push_back(c.r);
            g.push_back(c.g);
            b.push_back(c.b);
        }
    if (r.empty()) return engine::Color(-1.0f, -1.0f, -1.0f, 0.0f);  // off the image: matches nothing
    auto median = [](std::vector<float>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return engine::Color(median(r), median(g), median(b), 1.0f);
}

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    glm::vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    // The same rectangle grown (or, with a negative margin, shrunk) on every side.
    PixelRect inset(int margin) const { return {x0 + margin, y0 + margin, x1 - margin, y1 - margin}; }
    PixelRect clippedTo(const engine::Texture& image) const {
        return {std::max(0, x0), std::max(0, y0), std::min(image.width(), x1), std::min(image.height(), y1)};
    }
};

inline std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << "[" << r.x0 << ".." << r.x1 << " x " << r.y0 << ".." << r.y1 << "]";
}

// Where an overlay canvas draws the element.
inline PixelRect screenRectOf(const engine::RectTransform& rect) {
    const std::array<glm::vec3, 4> c = rect.getWorldCorners();
    return {static_cast<int>(std::lround(c[0].x)), static_cast<int>(std::lround(c[0].y)),
            static_cast<int>(std::lround(c[2].x)), static_cast<int>(std::lround(c[2].y))};
}

inline PixelRect screenRectOf(const engine::GameObject& object) { return screenRectOf(*engine::rectTransformOf(object)); }

// The UI element called `name` somewhere under the one called `parent`: names alone repeat across panels.
inline engine::GameObject& objectUnder(std::string_view parent, std::string_view name) {
    for (engine::RectTransform* rect : engine::findObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == name)
            for (const engine::Transform* t = rect->parent(); t; t = t->parent())
                if (t->gameObject().name() == parent) return rect->gameObject();
    throw std::logic_error("[game_shots::objectUnder] No " + std::string(name) + " under " + std::string(parent) + ".");
}

// Share (0 to 1) of the rectangle's pixels within `tolerance` of `color`; 0 for an empty rectangle.
inline float shareNear(const engine::Texture& image, const engine::Color& color, float tolerance, PixelRect area) {
    area = area.clippedTo(image);
    if (area.width() <= 0 || area.height() <= 0) return 0.0f;
    int near = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) near += colorDistance(image.getPixel(x, y), color) <= tolerance ? 1 : 0;
    return static_cast<float>(near) / static_cast<float>(area.width() * area.height());
}

// "(r, g, b)" for failure messages.
inline std::string rgb(const engine::Color& c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return text;
}

inline PixelRect wholeImage(const engine::Texture& image) { return {0, 0, image.width(), image.height()}; }

}  // namespace game_shots
