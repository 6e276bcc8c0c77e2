#pragma once
// Draws the render data with OpenGL 3.3 core: every camera (lowest depth first) into the window or
// its render target, then every canvas over the window. Needs a current GL context for its whole
// life (GlWindow makes one); it declares the window-only shaders ("Borderline/Sea") when made.
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine {

class Texture;

class GlRenderBackend : public RenderBackend {
public:
    GlRenderBackend();
    ~GlRenderBackend() override;

    void draw(const RenderFrame& frame) override;
    void readBack(RenderTexture& target) override;

    // The window's framebuffer as drawn by the last draw() (before it is shown), bottom row first.
    std::shared_ptr<Texture> readScreen() const;
    // Draw calls the last draw() issued, canvases included.
    int lastDrawCalls() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
