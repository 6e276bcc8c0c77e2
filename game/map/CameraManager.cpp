/*
 * Places and flies the game camera between markers supplied by a continent. While enabled it
 * listens for game state changes, but ignores them until setDataAndInit has given it a continent.
 * After that, a change to battle or map view picks a marker from the continent and hands it to
 * goToBy, which tweens this object's transform from wherever it stands. The two helpers build the
 * target rotation and blend towards it; setPosition uses the same target rotation without a
 * flight.
 */
#include "game/map/CameraManager.h"

#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>
#include <stdexcept>

namespace {

// The rotation that looks along `forward` (our +z) with `up` as the up hint; no roll of its own.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
    // Normalising a zero vector would give NaNs, so a missing direction yields the identity
    // rotation (w comes first in this constructor).
    if (glm::length(forward) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    // An up hint parallel to the view makes the cross product below vanish, so +z takes over.
    // Looking straight down, f = (0, -1, 0) gives |dot| = 1, the hint becomes (0, 0, 1), r = (1,
    // 0, 0) and u = (0, 0, 1).
    const glm::vec3 hint = std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : up;
    const glm::vec3 r = glm::normalize(glm::cross(hint, f));
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// Normalised linear interpolation along the shorter arc.
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t) {
    // q and -q are the same rotation; a negative dot means the blend would go the long way round,
    // so the end is negated.
    const glm::quat end = glm::dot(from, to) < 0.0f ? -to : to;
    // The blend of two unit quaternions is shorter than 1 between its ends: for rotations 90
    // degrees apart its length halfway is about 0.92. The flip above keeps it from reaching zero.
    return glm::normalize(from * (1.0f - t) + end * t);
}

}  // namespace

void CameraManager::onEnable() {
    Tovik::TovikExtensions::addListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                        Tovik::EventHandler<GameState>::bind<&CameraManager::onGameStateChanged>(*this));
}

void CameraManager::onDisable() {
    // Must name the same event and bind the same method as onEnable; change the two together.
    Tovik::TovikExtensions::removeListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                           Tovik::EventHandler<GameState>::bind<&CameraManager::onGameStateChanged>(*this));
}

void CameraManager::setDataAndInit(LevelHandler& levelHandler) {
    engine::Transform* marker = levelHandler.mapViewCamPosition();
    if (!marker)
        throw std::logic_error("[CameraManager::setDataAndInit] Continent '" + levelHandler.name() +
                               "' has no _mapViewCamPosition; place its map-view camera marker.");
    // Stored after the marker check, so a throw leaves the previous continent and camera pose in
    // place.
    _levelHandler = levelHandler;
    transform().setPosition(marker->position());
    transform().setRotation(marker->rotation());
}

void CameraManager::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    LevelHandler* continent = _levelHandler.get();
    if (!continent) return;  // not serving a continent yet
    if (eventData.data() == GameState::BATTLE_ARENA) {
        // The land is read when the event arrives, so the flight goes to whichever land the cursor
        // is on then.
        LevelItem* land = continent->currentLevelItem();
        engine::Transform* marker = land ? land->camPosition() : nullptr;
        if (!marker)
            throw std::logic_error("[CameraManager::onGameStateChanged] The land in play of '" + continent->name() +
                                   "' has no battle camera marker (_camPositon); place one in the land.");
        goToBy(*marker);
    } else if (eventData.data() == GameState::MAP_VIEW) {
        engine::Transform* marker = continent->mapViewCamPosition();
        if (!marker)
            throw std::logic_error("[CameraManager::onGameStateChanged] Continent '" + continent->name() +
                                   "' has no _mapViewCamPosition; place its map-view camera marker.");
        goToBy(*marker);
    }
}

void CameraManager::goToBy(engine::Transform& target) {
    // The start pose is captured once and each step is computed from it, not from the moving
    // camera; otherwise the steps would compound. From x = 0 to x = 8, t = 0.25 gives 2 and t =
    // 0.5 gives 4.
    const glm::vec3 startPosition = transform().position();
    const glm::quat startRotation = transform().rotation();
    engine::Ref<engine::Transform> marker(target);
    // The marker is read at every step, so a marker that moves is followed.
    engine::Tween::to(*this, 0.0f, 1.0f, FLIGHT_SECONDS, [this, startPosition, startRotation, marker](float t) {
        engine::Transform* to = marker.get();
        // If the marker is gone mid-flight, the camera stays where the last step left it.
        if (!to) return;
        const float k = engine::Mathf::clamp01(t);
        transform().setPosition(startPosition + k * (to->position() - startPosition));
        transform().setRotation(nlerp(startRotation, lookRotation(to->forward()), k));
    });
}

// Gives the pose a flight to the same marker has at k = 1.
void CameraManager::setPosition(engine::Transform& target) {
    transform().setPosition(target.position());
    transform().setRotation(lookRotation(target.forward()));
}
