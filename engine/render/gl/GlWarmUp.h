#pragma once
// The first frame's shader variants compiled on other threads, for a software renderer. llvmpipe turns a
// program into machine code on its first draw under each state that matters to it (blending, depth, the
// shapes of the textures it samples): with an empty shader cache about a tenth of a second each, one
// after another on the drawing thread, most of a first start. Helper contexts on threads of their own
// draw one small triangle for each program and state the first frame is about to use, into hidden
// windows; Mesa's shader cache on disk carries the code to the window's context, whose first frame then
// loads it instead of compiling. With a warm cache there is nothing to gain: one helper draws a probe
// as soon as the backend is made, and when that took no longer than a cache load, no more are made.
//
// GlWarmUpBackend wraps the window's backend: before its first draw it works out the draws of that frame
// (the same choice of program as the backend makes) and waits for the helpers. What is drawn is untouched.
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlShaderLibrary.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class GlRenderBackend;
class GlWindow;
}  // namespace engine

namespace engine::gl {

// A texture as a sampler sees it; textures alike in these compile the same variant.
struct WarmTexture {
    enum class Kind { Image, Glyphs, Noise };
    Kind kind = Kind::Image;
    int width = 1, height = 1;  // an image's
    bool bilinear = true, repeat = false;
    bool operator==(const WarmTexture&) const = default;
};

// One draw of the first frame as the variant it compiles: program, blending, and the textures sampled.
struct WarmDraw {
    ProgramKind kind = ProgramKind::Lit;
    bool instanced = true;  // meshes; lines, particles and canvases are streamed
    bool untextured = false;
    bool blended = false;
    bool culled = false;
    std::optional<WarmTexture> main, noise;  // units 0 and 1 (the sea's baked noise is always unit 2)
    bool operator==(const WarmDraw&) const = default;
};

// The distinct draws a frame of these cameras, renderers and canvases makes, in the order the backend
// makes them (cameras, then canvases).
std::vector<WarmDraw> warmDrawsOf(const RenderFrame& frame);

class GlWarmUpBackend : public RenderBackend {
public:
    // Probe: only when the probe finds the shader cache cold; Always: whatever the probe finds.
    enum class When { Probe, Always };
    // Needs the window's context current on this thread; starts the probe when the window renders in
    // software (a GPU compiles quickly and has no such cost to hide).
    GlWarmUpBackend(const GlWindow& window, std::unique_ptr<GlRenderBackend> backend, When when = When::Probe);
    ~GlWarmUpBackend() override;

    void draw(const RenderFrame& frame) override;
    void readBack(RenderTexture& target) override;

    GlRenderBackend& backend() { return *_backend; }
    // What the warm-up did, for --stats: draws compiled ahead, helpers used (0 when the probe found the
    // cache warm or nothing was started).
    int warmedDraws() const { return _warmedDraws; }
    int helpersUsed() const { return _helpersUsed; }

    struct Helpers;

private:
    const GlWindow& _window;
    std::unique_ptr<GlRenderBackend> _backend;
    std::unique_ptr<Helpers> _helpers;
    When _when;
    bool _first = true;
    int _warmedDraws = 0;
    int _helpersUsed = 0;
};

}  // namespace engine::gl
