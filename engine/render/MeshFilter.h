#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
    BL_COMPONENT(MeshFilter)

public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : _mesh(std::move(mesh)) {}

    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    bool wantsFrameCallbacks() const override { return false; }

private:
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
