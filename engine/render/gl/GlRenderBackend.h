#pragma once
// Draws the render data with OpenGL 3.3 core: every camera (lowest depth first) into the window or
// its render target, then every canvas over the window. Needs a current GL context for its whole
// life (GlWindow makes one); it declares the window-only shaders ("Borderline/Sea") when made.
// Below a render scale of 1 the cameras that draw into the window draw into a smaller picture that is
// stretched over it; the canvases are still drawn at the window's size.
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine {

class Texture;

// What the last draw() spent on the CPU, in milliseconds. A software rasteriser shades later, when the
// frame is shown: that time is the present's, not these.
struct RenderPassTimes {
    double collect = 0.0;      // gathering and sorting what each camera sees
    double opaque = 0.0;
    double transparent = 0.0;
    double resolve = 0.0;      // stretching the scaled 3D picture over the window
    double ui = 0.0;
    double total = 0.0;        // the whole draw()
};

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
    const RenderPassTimes& lastPassTimes() const;

    // The 3D pass's size per axis as a share of the window's, clamped to [0.5, 1]; 1 draws straight
    // into the window. Meant for a window without multisampling (the stretch is a framebuffer blit).
    void setRenderScale(float scale);
    float renderScale() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
