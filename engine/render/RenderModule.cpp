/*
 * Collects what the world holds for one frame and hands it to a replaceable backend. draw() builds
 * a fresh RenderFrame through gatherFrame() each time, and the backend narrows it per camera with
 * visibleTo(). The module keeps _backend non-null through both constructors and setBackend(),
 * which lets draw() and backend() dereference it unchecked.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine {

std::vector<Renderer*> RenderFrame::visibleTo(const Camera& camera) const {
    std::vector<Renderer*> out;
    // The layer is a bit index into the mask: layer 3 tests bit value 8. The frame's renderer
    // order is kept.
    for (Renderer* r : renderers)
        if (camera.cullingMask() & (1u << static_cast<unsigned>(r->gameObject().layer()))) out.push_back(r);
    return out;
}

void NullRenderBackend::draw(const RenderFrame& frame) {
    ++_framesDrawn;
    _lastFrame.clear();
    _lastRendererCount = frame.renderers.size();
    for (const Camera* camera : frame.cameras) {
        _lastFrame.push_back({camera, frame.visibleTo(*camera).size()});
        // No sky is drawn here, so a Skybox camera falls back to its background colour.
        const bool clearsToColour = camera->clearFlags() == CameraClearFlags::SolidColor || camera->clearFlags() == CameraClearFlags::Skybox;
        if (camera->targetTexture() && clearsToColour) camera->targetTexture()->fill(camera->backgroundColor());
    }
}

RenderModule::RenderModule() : _backend(std::make_unique<NullRenderBackend>()) {}

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) _backend = std::make_unique<NullRenderBackend>();
}

void RenderModule::setBackend(std::unique_ptr<RenderBackend> backend) {
    // The previous backend is destroyed here, so references obtained from backend() must not
    // outlive this call.
    _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

RenderFrame RenderModule::gatherFrame() {
    RenderFrame frame;
    frame.frameCount = Time::frameCount();
    frame.cameras = Camera::allCameras();
    frame.renderers = World::current().findObjectsOfType<Renderer>();
    frame.lights = World::current().findObjectsOfType<Light>();
    return frame;
}

void RenderModule::draw() {
    if (_drawing) _backend->draw(gatherFrame());
}

}  // namespace engine
