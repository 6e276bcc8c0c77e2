/*
 * All the work happens once, in awake: the mesh is replaced by a projected copy, a two-colour
 * texture is painted for it, and the object is tipped last. The projection is handed the object's
 * transform, so it has to run before the tilt changes that.
 */
#include "game/gallery/helpers/ProjectedChecker.h"

#include "game/helpers/MeshHelper.h"

#include "engine/core/Transform.h"
#include "engine/image/Texture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <stdexcept>

void ProjectedChecker::awake() {
    auto* filter = getComponent<engine::MeshFilter>();
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!filter || !filter->mesh() || !renderer)
        throw std::logic_error("[ProjectedChecker::awake] '" + gameObject().name() + "' needs a MeshFilter with a mesh and a MeshRenderer.");
    const engine::Bounds box(_boundsCenter, _boundsSize);
    filter->setMesh(MeshHelper::projectUVS(*filter->mesh(), transform(), box));

    const int cell = 8;
    auto checker = engine::Texture::create(_squares * cell, _squares * cell);
    // Cell indices with an odd sum are light: pixel (7, 0) is dark, (8, 0) light and (8, 8) dark
    // again.
    for (int y = 0; y < checker->height(); ++y)
        for (int x = 0; x < checker->width(); ++x) checker->setPixel(x, y, ((x / cell + y / cell) % 2) ? _light : _dark);
    checker->setFilterMode(engine::FilterMode::Point);
    checker->apply();
    renderer->material()->setMainTexture(checker);
    transform().rotate(_tiltAfter);
}
