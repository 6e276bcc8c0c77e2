/*
 * Computes tiling value noise on the CPU and hands it to GL as one RGBA texture. The constructor
 * starts bake() on another thread; id() waits for its result the first time, uploads it and from
 * then on returns the same texture. In bake(), smoothNoise blends four latticeValue hashes per
 * texel, and wrap() makes the lattice repeat so that opposite edges join.
 */
#include "engine/render/gl/GlNoiseTexture.h"

#include "engine/render/gl/GlApi.h"

#include <cmath>

namespace engine::gl {

namespace {

// The % of a negative number is negative in C++: -1 with period 64 gives -1, then 63. Lattice
// point 64 becomes 0.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// 0..1 per lattice point and channel, wrapped to the channel's period so that the texture's edges meet.
float latticeValue(int x, int y, std::uint32_t channel, int period) {
    std::uint32_t h = static_cast<std::uint32_t>(wrap(x, period)) * 73856093u ^ static_cast<std::uint32_t>(wrap(y, period)) * 19349663u ^
                      channel * 83492791u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The upper 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float smoothNoise(float x, float y, std::uint32_t c, int period) {
    const float ix = std::floor(x), iy = std::floor(y);
    const float fx = x - ix, fy = y - iy;
    // This curve has zero slope at both ends, which hides the cell borders: 0.25 becomes 0.15625,
    // 0.5 stays 0.5.
    const float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
    const int i = static_cast<int>(ix), j = static_cast<int>(iy);
    const float bottom = latticeValue(i, j, c, period) + (latticeValue(i + 1, j, c, period) - latticeValue(i, j, c, period)) * ux;
    const float top = latticeValue(i, j + 1, c, period) + (latticeValue(i + 1, j + 1, c, period) - latticeValue(i, j + 1, c, period)) * ux;
    return bottom + (top - bottom) * uy;
}

}  // namespace

std::vector<std::uint8_t> GlNoiseTexture::bake() {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(SIZE) * SIZE * CHANNELS);
    // The last channel is written as 0, so its period has no effect.
    const int periods[CHANNELS] = {PERIOD, PERIOD, COARSE_PERIOD, 1};
    std::size_t i = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            for (int c = 0; c < CHANNELS; ++c) {
                // Texel centres: texel k samples the noise at (k + 0.5) / SIZE of its channel's period.
                const auto period = static_cast<float>(periods[c]);
                // Texel 0 with period 64 samples at 0.5 / 256 * 64 = 0.125 of a cell.
                const float n = c == CHANNELS - 1 ? 0.0f
                                                  : smoothNoise((static_cast<float>(x) + 0.5f) / SIZE * period,
                                                                (static_cast<float>(y) + 0.5f) / SIZE * period, static_cast<std::uint32_t>(c), periods[c]);
                texels[i++] = static_cast<std::uint8_t>(std::lround(n * 255.0f));
            }
    return texels;
}

// bake() is static and makes no GL calls, so it can run without a context. A future from
// std::async waits in its destructor, so destroying this object early waits for the bake.
GlNoiseTexture::GlNoiseTexture() : _baking(std::async(std::launch::async, &GlNoiseTexture::bake)) {}

GlNoiseTexture::~GlNoiseTexture() {
    if (_id) glDeleteTextures(1, &_id);
}

unsigned GlNoiseTexture::id() {
    if (_id) return _id;
    // get() may be called once only; the check of _id above ensures that after the upload.
    const std::vector<std::uint8_t> texels = _baking.get();
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // No mipmaps: the noise it replaces was not filtered either, and a level choice costs per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return _id;
}

}  // namespace engine::gl
