/*
 * Keeps a render target's pixels in a CPU texture that backends write and callers copy out. Both
 * readPixels() forms call refresh() first, which lets the current backend update the stored
 * pixels, and then copy them, so later drawing does not alter what the caller got.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

int checkedDepth(int depthBits) {
    if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32)
        throw std::invalid_argument("[RenderTexture::RenderTexture] Depth bits must be 0, 16, 24 or 32, got " + std::to_string(depthBits) + ".");
    return depthBits;
}

Texture store(int width, int height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("[RenderTexture::RenderTexture] A render target needs a size of at least 1 x 1, got " +
                                    std::to_string(width) + " x " + std::to_string(height) + ".");
    return Texture(width, height, Color::clear());
}

}  // namespace

// _pixels is declared before _depthBits, so the size is checked first: 0 x 0 with depth 5 reports
// the size.
RenderTexture::RenderTexture(int width, int height, int depthBits) : _pixels(store(width, height)), _depthBits(checkedDepth(depthBits)) {}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, int depthBits) {
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

void RenderTexture::refresh() {
    // With no world or no render module the stored pixels stay as last written, and reading still
    // works.
    if (!World::exists()) return;
    if (const RenderModule* module = World::current().module<RenderModule>()) module->backend().readBack(*this);
}

std::shared_ptr<Texture> RenderTexture::readPixels() {
    refresh();
    return std::make_shared<Texture>(_pixels);
}

void RenderTexture::readPixels(Texture& destination) {
    refresh();
    if (destination.width() != width() || destination.height() != height()) destination.resize(width(), height());
    destination.setRawData(_pixels.rawData());
}

void RenderTexture::fill(const Color& color) {
    _pixels.resize(width(), height(), color);
    // Both write paths raise the count, so comparing two writeCount() values shows whether a write
    // came between.
    ++_writes;
}

void RenderTexture::storePixels(std::vector<std::uint8_t> rgba) {
    _pixels.setRawData(std::move(rgba));
    ++_writes;
}

}  // namespace engine
