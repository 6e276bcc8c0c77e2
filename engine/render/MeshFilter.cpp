/*
 * Picks the mesh to hand out and remembers the last one made from shape settings, comparing those
 * settings on each call so that a changed shape is fetched again.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() const {
    if (_mesh) return _mesh;
    if (_shape.shape.empty()) return nullptr;
    if (!_built || !(_builtFrom == _shape)) {
        _built = MeshShapes::shared(_shape);
        _builtFrom = _shape;
    }
    return _built;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _shape = MeshShape{};
    _built.reset();
}

void MeshFilter::setShape(MeshShape shape) {
    // Fetched before any member changes, so a throw keeps the old state.
    std::shared_ptr<Mesh> built = MeshShapes::shared(shape);
    _mesh.reset();
    _shape = std::move(shape);
    _built = std::move(built);
    _builtFrom = _shape;
}

}  // namespace engine
