#pragma once
// An off-screen target a camera draws into, with read-back of its pixels (screenshot checks, tests).
// The target keeps a CPU copy of its pixels: a backend writes it after drawing (the null backend
// clears it to the camera's background colour), or refreshes it when asked to read back.
// A new target holds transparent black.
#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/image/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture : public Asset {
    BL_ASSET(RenderTexture)

public:
    // Sizes >= 1; depth bits 0, 16, 24 or 32; else throws.
    RenderTexture(int width, int height, int depthBits = 24);
    static std::shared_ptr<RenderTexture> create(int width, int height, int depthBits = 24);

    int width() const { return _pixels.width(); }
    int height() const { return _pixels.height(); }
    int depthBits() const { return _depthBits; }

    // The target's pixels now, through the world's drawing backend when there is one.
    std::shared_ptr<Texture> readPixels();
    // The same into an existing texture, resized to the target's size.
    void readPixels(Texture& destination);

    // ---- for backends ----
    void fill(const Color& color);
    void storePixels(std::vector<std::uint8_t> rgba);  // width * height * 4 bytes, bottom row first
    const Texture& storedPixels() const { return _pixels; }
    std::uint64_t writeCount() const { return _writes; }

private:
    void refresh();

    Texture _pixels;
    int _depthBits = 24;
    std::uint64_t _writes = 0;
};

}  // namespace engine
