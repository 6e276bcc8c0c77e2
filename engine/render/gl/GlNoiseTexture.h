#pragma once
// Value noises baked once into a tiling texture, so that one linear fetch stands for the hashes and
// blends a shader would pay per pixel for each. Red and green are two independent noises whose
// lattice repeats every PERIOD cells across the texture, TEXELS_PER_CELL texels to a cell; blue is a
// coarser one, COARSE_PERIOD cells across; alpha is unused (four channels take the rasteriser's quick
// path). Sampled with linear filtering and repeat, each channel is its noise at every texel centre
// and a straight blend between them.
#include <cstdint>
#include <future>
#include <vector>

namespace engine::gl {

class GlNoiseTexture {
public:
    static constexpr int PERIOD = 64;
    static constexpr int TEXELS_PER_CELL = 4;
    static constexpr int SIZE = PERIOD * TEXELS_PER_CELL;
    static constexpr int COARSE_PERIOD = 37;
    static constexpr int CHANNELS = 4;

    // The texels, row by row, SIZE × SIZE × CHANNELS, each 0..255; no GL needed.
    static std::vector<std::uint8_t> bake();

    // Starts the bake on a worker (about 10 ms), so that the first frame that draws the sea finds it done.
    GlNoiseTexture();
    ~GlNoiseTexture();
    GlNoiseTexture(const GlNoiseTexture&) = delete;
    GlNoiseTexture& operator=(const GlNoiseTexture&) = delete;

    // The GL texture, uploaded on first use (a current context is needed then).
    unsigned id();

private:
    std::future<std::vector<std::uint8_t>> _baking;
    unsigned _id = 0;
};

}  // namespace engine::gl
