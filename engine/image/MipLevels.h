#pragma once
// The smaller levels of a texture's mipmap chain, made on the CPU. Each level halves the one above
// (rounding down, at least 1 pixel) and samples it bilinearly at each new pixel's centre, as a GPU's
// mipmap generation does; making them here spares a software rasteriser the blit shaders it would
// otherwise compile on the first frame.
#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows in the source's order
};

// The level below an RGBA8 image of width x height (both >= 1).
MipLevel halveImage(const std::uint8_t* rgba, int width, int height);

// Every level below the image down to 1 x 1, largest first; empty for a 1 x 1 image.
std::vector<MipLevel> mipLevelsBelow(const std::uint8_t* rgba, int width, int height);

}  // namespace engine
