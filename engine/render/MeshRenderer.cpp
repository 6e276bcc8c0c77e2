/*
 * Looks up the mesh through the filter on every call and keeps no copy, so the bounds follow a
 * changed mesh or transform at once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    const MeshFilter* filter = getComponent<MeshFilter>();
    return filter ? filter->mesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const std::shared_ptr<Mesh> m = mesh();
    if (!m) return Bounds(transform().position(), glm::vec3(0.0f));
    return m->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace engine
