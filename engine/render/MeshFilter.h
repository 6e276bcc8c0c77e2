#pragma once
// Holds the mesh that the MeshRenderer on the same object draws: a mesh asset, or a procedural
// shape built from its settings (see MeshShape). Content names either one:
//   "_mesh": "meshes/Floor.json"    or    "_shape": {"shape": "cylinder", "radius": 0.5, "height": 1}
// An explicit mesh wins over a shape. Filters with equal shape settings share one (read-only) mesh.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

#include <boost/describe/class.hpp>

#include <memory>

namespace engine {

class MeshFilter : public Component {
    BL_COMPONENT(MeshFilter)

public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : _mesh(std::move(mesh)) {}
    explicit MeshFilter(MeshShape shape) { setShape(std::move(shape)); }

    // The mesh asset, else the shape's mesh (built on first use and again after the shape changes,
    // so content may set the settings straight), else null. Throws when the shape cannot be built.
    std::shared_ptr<Mesh> mesh() const;
    // Sets the mesh and forgets the shape.
    void setMesh(std::shared_ptr<Mesh> mesh);

    const MeshShape& shape() const { return _shape; }
    // Builds the shape now (throwing on bad settings) and drops the mesh asset.
    void setShape(MeshShape shape);

    bool wantsFrameCallbacks() const override { return false; }
    // Builds a shape set by content, so that bad settings show when the object wakes.
    void awake() override { mesh(); }

private:
    std::shared_ptr<Mesh> _mesh;
    MeshShape _shape;
    // The shape's mesh and the settings it was built from.
    mutable std::shared_ptr<Mesh> _built;
    mutable MeshShape _builtFrom;
    BOOST_DESCRIBE_CLASS(MeshFilter, (Component), (), (), (_mesh, _shape))
};

}  // namespace engine
