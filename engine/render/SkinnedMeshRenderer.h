#pragma once
// A renderer that carries its own mesh (characters). Headless there is no skinning: the mesh is
// drawn as it is, placed by the object's transform.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <boost/describe/class.hpp>

namespace engine {

class SkinnedMeshRenderer : public Renderer {
    BL_COMPONENT(SkinnedMeshRenderer)

public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    Bounds bounds() const override;

private:
    std::shared_ptr<Mesh> _mesh;
    BOOST_DESCRIBE_CLASS(SkinnedMeshRenderer, (Renderer), (), (), (_mesh))
};

}  // namespace engine
