#pragma once
// Draws the mesh of the MeshFilter on the same object with its materials (one per slot).
#include "engine/render/Renderer.h"

#include <boost/describe/class.hpp>

namespace engine {

class Mesh;

class MeshRenderer : public Renderer {
    BL_COMPONENT(MeshRenderer)

public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }

    // The MeshFilter's mesh, or null when the object has none.
    std::shared_ptr<Mesh> mesh() const;
    // The mesh's bounds moved into the world; an empty box at the object's position without a mesh.
    Bounds bounds() const override;

private:
    BOOST_DESCRIBE_CLASS(MeshRenderer, (Renderer), (), (), ())
};

}  // namespace engine
