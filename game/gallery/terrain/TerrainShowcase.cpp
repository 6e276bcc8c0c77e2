/*
 * The order in awake matters: the heightmap gives the vertices, their heights give the colours,
 * and the mesh operation comes after both. From then on update() only watches the ball against a
 * fixed depth.
 */
#include "game/gallery/terrain/TerrainShowcase.h"

#include "game/helpers/TerrainGenerator.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <stdexcept>
#include <vector>

engine::Color TerrainShowcase::tintAt(float share) {
    static constexpr engine::Color MEADOW{0.30f, 0.55f, 0.22f, 1.0f};
    static constexpr engine::Color HILL{0.50f, 0.56f, 0.28f, 1.0f};
    static constexpr engine::Color ROCK{0.52f, 0.42f, 0.33f, 1.0f};
    static constexpr engine::Color SNOW{0.96f, 0.97f, 1.0f, 1.0f};
    // The first two bands are 0.35 wide and meet at the same colour: 0.175 is halfway from meadow
    // to hill, and 0.35 is pure hill from either side.
    if (share < 0.35f) return engine::Color::lerp(MEADOW, HILL, share / 0.35f);
    if (share < 0.7f) return engine::Color::lerp(HILL, ROCK, (share - 0.35f) / 0.35f);
    // Between 0.7 and 0.78 the clamp holds plain rock; snow then blends in, half at 0.84 and full
    // from 0.9.
    return engine::Color::lerp(ROCK, SNOW, engine::Mathf::clamp01((share - 0.78f) / 0.12f));
}

void TerrainShowcase::awake() {
    auto* terrain = getComponent<TerrainGenerator>();
    if (!terrain)
        throw std::logic_error("[TerrainShowcase::awake] '" + gameObject().name() + "' has no TerrainGenerator; put this beside one.");
    terrain->applyHeightmap();
    std::vector<engine::Color> tints;
    tints.reserve(terrain->vertices().size());
    // A flat terrain has no amplitude to divide by, so heights are then taken as they are.
    const float top = terrain->amplitude() > 0.0f ? terrain->amplitude() : 1.0f;
    for (const glm::vec3& v : terrain->vertices()) tints.push_back(tintAt(v.y / top));
    terrain->mesh()->setColors(std::move(tints));
    // The grid is new: the collider takes it on the next mesh operation.
    terrain->initializeMeshOperation();
    if (engine::Rigidbody* ball = _ball.get()) _ballStart = ball->transform().position();
}

void TerrainShowcase::update() {
    engine::Rigidbody* ball = _ball.get();
    if (!ball || ball->transform().position().y > FALLEN_BELOW) return;
    ball->setPosition(_ballStart);
    // Without this the ball would keep the speed of its fall when put back.
    ball->setVelocity(glm::vec3(0.0f));
}
