#pragma once
// The world's drawing step: in the frame's draw phase it gathers cameras, renderers and lights and
// passes them to the backend (the null backend until a window sets another).
#include "engine/core/EngineModule.h"
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine {

class RenderModule : public EngineModule {
public:
    RenderModule();
    explicit RenderModule(std::unique_ptr<RenderBackend> backend);

    void setBackend(std::unique_ptr<RenderBackend> backend);  // null restores the null backend
    RenderBackend& backend() const { return *_backend; }

    // Off for runs that nobody watches (the simulator): draw() then gathers and hands over nothing.
    void setDrawing(bool drawing) { _drawing = drawing; }
    bool drawing() const { return _drawing; }

    void draw() override;
    // What draw() hands the backend, gathered now.
    static RenderFrame gatherFrame();

private:
    std::unique_ptr<RenderBackend> _backend;
    bool _drawing = true;
};

}  // namespace engine
