/*
 * Shrinks an RGBA8 image by repeated bilinear halving. For each axis, taps works out once which
 * two source pixels feed a destination pixel and how to blend them. halveImage combines the two
 * tables at every pixel, and mipLevelsBelow feeds each result back in as the next source until
 * both sides are 1.
 */
#include "engine/image/MipLevels.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

// Where a destination pixel's centre falls among the source's pixel centres, and the weight of the
// next pixel: for an exact halving that is halfway between two, so a 2 x 2 block is averaged.
struct Tap {
    int first = 0, second = 0;
    float weight = 0.0f;
};

// From 5 pixels to 2 the step is 2.5: pixel 0 lands at 0.75 (pixels 0 and 1, weight 0.75), pixel 1
// at 3.25 (pixels 3 and 4, weight 0.25).
std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> out(static_cast<std::size_t>(to));
    const float step = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * step - 0.5f;
        const float base = std::floor(centre);
        Tap& t = out[static_cast<std::size_t>(i)];
        t.first = std::clamp(static_cast<int>(base), 0, from - 1);
        // With from = 1 both indices clamp to 0, so an axis already 1 pixel long passes through
        // unchanged.
        t.second = std::clamp(static_cast<int>(base) + 1, 0, from - 1);
        t.weight = centre - base;
    }
    return out;
}

}  // namespace

MipLevel halveImage(const std::uint8_t* rgba, int width, int height) {
    MipLevel level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.rgba.resize(static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height) * 4);
    const std::vector<Tap> across = taps(width, level.width);
    const std::vector<Tap> down = taps(height, level.height);
    auto at = [&](int x, int y, int c) {
        return static_cast<float>(rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                                       static_cast<std::size_t>(c)]);
    };
    std::uint8_t* out = level.rgba.data();
    for (const Tap& v : down)
        for (const Tap& u : across)
            for (int c = 0; c < 4; ++c) {
                // Blend along x in both rows, then along y; rounding to nearest afterwards avoids
                // the darkening that truncation would add at each level.
                const float top = at(u.first, v.first, c) + (at(u.second, v.first, c) - at(u.first, v.first, c)) * u.weight;
                const float bottom = at(u.first, v.second, c) + (at(u.second, v.second, c) - at(u.first, v.second, c)) * u.weight;
                *out++ = static_cast<std::uint8_t>(std::lround(std::clamp(top + (bottom - top) * v.weight, 0.0f, 255.0f)));
            }
    return level;
}

std::vector<MipLevel> mipLevelsBelow(const std::uint8_t* rgba, int width, int height) {
    std::vector<MipLevel> levels;
    // One more than the levels needed, so the vector never regrows: 8 gives 4, for sides 4, 2 and
    // 1.
    levels.reserve(static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(std::max(width, height)))));
    while (width > 1 || height > 1) {
        levels.push_back(halveImage(rgba, width, height));
        rgba = levels.back().rgba.data();
        width = levels.back().width;
        height = levels.back().height;
    }
    return levels;
}

}  // namespace engine
