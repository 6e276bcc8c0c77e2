#pragma once
// The narrow seam between render data and whatever draws it. Each frame the RenderModule gathers
// what is to be drawn into a RenderFrame and hands it to draw(); pointers in it are valid only for
// that call. A GPU backend lives in engine/render/gl; the null backend here keeps headless runs
// and tests honest about what would have been drawn.
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class RenderTexture;

struct RenderFrame {
    std::uint64_t frameCount = 0;
    std::vector<Camera*> cameras;      // enabled and active, lowest depth first
    std::vector<Renderer*> renderers;  // enabled and active
    std::vector<Light*> lights;        // enabled and active

    // The renderers whose layer is in the camera's culling mask.
    std::vector<Renderer*> visibleTo(const Camera& camera) const;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void draw(const RenderFrame& frame) = 0;
    // Brings the target's stored pixels up to date; GPU backends read the target back here.
    virtual void readBack(RenderTexture& /*target*/) {}
};

// Draws nothing. It clears each camera's render target to the camera's background colour (when the
// camera clears to a colour), so read-back sees what a clear would give, and it remembers what the
// last frame held.
class NullRenderBackend : public RenderBackend {
public:
    struct CameraRecord {
        const Camera* camera = nullptr;  // valid only until the objects change; compare, don't keep
        std::size_t visibleRenderers = 0;
    };

    void draw(const RenderFrame& frame) override;

    std::uint64_t framesDrawn() const { return _framesDrawn; }
    const std::vector<CameraRecord>& lastFrame() const { return _lastFrame; }
    std::size_t lastRendererCount() const { return _lastRendererCount; }

private:
    std::uint64_t _framesDrawn = 0;
    std::vector<CameraRecord> _lastFrame;
    std::size_t _lastRendererCount = 0;
};

}  // namespace engine
