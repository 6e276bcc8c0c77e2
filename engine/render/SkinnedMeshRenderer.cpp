/*
 * Gives culling and sorting a world box, or a zero-size one without a mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Bounds SkinnedMeshRenderer::bounds() const {
    if (!_mesh) return Bounds(transform().position(), glm::vec3(0.0f));
    return _mesh->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace engine
