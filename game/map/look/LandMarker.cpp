/*
 * Moves, scales and fades a ring over the enemy half of the land to play next. Each lateUpdate()
 * asks target() for that land and follows it to its flag; if any link is missing, from the map
 * state to the flag object, the ring is hidden.
 */
#include "game/map/look/LandMarker.h"

#include "game/battle/GameManager.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <memory>
#include <numbers>

LevelItem* LandMarker::target() const {
    if (GameManager::gameState() != GameState::MAP_VIEW) return nullptr;
    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    if (!continent || continent->landCount() == 0) return nullptr;
    LevelItem* land = continent->currentLevelItem();
    // A completed continent keeps its last land as the current one until the next continent comes in
    // with the cursor back on 0: nothing is left to play there.
    if (!land || (continent->landId == 0 && land != continent->levelItems().front().get())) return nullptr;
    return land;
}

// Reads the renderer's switch as the last lateUpdate() left it.
bool LandMarker::shown() const {
    const engine::MeshRenderer* ring = getComponent<engine::MeshRenderer>();
    return ring && ring->enabled();
}

void LandMarker::lateUpdate() {
    engine::MeshRenderer* ring = getComponent<engine::MeshRenderer>();
    if (!ring) return;
    LevelItem* land = target();
    MapPart* half = land ? land->enemyPart() : nullptr;
    engine::GameObject* flag = half ? half->flagObject() : nullptr;
    if (!flag) {
        // Only the renderer goes off, so the component keeps updating and can bring the ring back.
        ring->setEnabled(false);
        return;
    }
    ring->setEnabled(true);
    const glm::vec3 at = flag->transform().position();
    // Unscaled time keeps the pulse going at the same pace whatever the game's time scale.
    const float phase = std::sin(static_cast<float>(engine::Time::unscaledTime()) * 2.0f * std::numbers::pi_v<float> / PULSE_SECONDS);
    // Brings the sine from -1..1 to 0..1. At the top of a breath the scale is 1.14 times _size and
    // the alpha 1.0, at the bottom 0.86 times and 0.55.
    const float breath = 0.5f + 0.5f * phase;
    transform().setPosition({at.x, half->transform().position().y + 0.55f + _height, at.z});
    transform().setLocalScale(glm::vec3(_size * (1.0f + PULSE_SCALE * (2.0f * breath - 1.0f))));
    const std::shared_ptr<engine::Material> material = ring->material();
    engine::Color colour = material->color();
    colour.a = LOWEST_ALPHA + (HIGHEST_ALPHA - LOWEST_ALPHA) * breath;
    material->setColor("_Color", colour);
}
