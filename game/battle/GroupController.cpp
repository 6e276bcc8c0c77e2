/*
 * Turns press, drag and release of the primary pointer into a throw. The press picks a group by
 * ray, held frames draw the aim and the predicted resting point, and the release computes the aim
 * afresh, sets the body's velocity and tells the group it was thrown. Marker and real throw both
 * take their speed from launchVelocity, so they agree. Release, a lost group, the end of play and
 * disabling all end in clearAim.
 */
#include "game/battle/GroupController.h"

#include "game/audio/AudioPlayer.h"
#include "game/haptics/GameHaptics.h"

#include "game/battle/BattleMath.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/LandInPlay.h"
#include "game/battle/AppConstants.h"
#include "game/battle/feel/ThrowPrediction.h"

#include "engine/input/Input.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameShown.h"

#include <glm/geometric.hpp>

namespace {
// Moving the arrow and the marker this far away hides them without switching their objects off.
constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};
constexpr int PRIMARY_POINTER = 0;
}  // namespace

void GroupController::start() {
    _isSelected = false;
    _lineRenderer = getComponent<engine::LineRenderer>();
}

// Seeds the previous state, so the first update does not compare with a value left from before a
// disable.
void GroupController::onEnable() { _wasPlaying = GameManager::gameState() == GameState::PLAYING; }

void GroupController::onDisable() { clearAim(); }

void GroupController::update() {
    const bool playing = GameManager::gameState() == GameState::PLAYING;
    // A drag cut off by the end of the fight is dropped, not kept for the next one.
    if (_wasPlaying && !playing) clearAim();
    _wasPlaying = playing;
    if (!playing) return;

    if (engine::Input::getMouseButtonDown(PRIMARY_POINTER) && !_isSelected) {
        _selectedGroup = rayForDetectGroup();
        if (_selectedGroup) {
            auto* group = _selectedGroup->getComponent<ControlGroup>();
            if (group && group->groupType() == GroupType::Player) {
                _isSelected = true;
                AudioPlayer::PlaySFX(AudioFX::Pull);
                GameHaptics::Play(HapticFX::Pull);
                // The held branch writes the line only when it has two points, so they are created
                // here; clearAim takes them back to 0.
                if (_lineRenderer) _lineRenderer->setPositionCount(2);
            }
        }
        return;
    }

    if (engine::Input::getMouseButton(PRIMARY_POINTER) && _isSelected) {
        if (!_selectedGroup) {
            clearAim();  // the group went away under the finger
            return;
        }
        // While held, the aim only moves the line, the arrow and the marker; the release takes its own.
        if (!engine::frameShown()) return;
        const glm::vec3 aim = calcForceDir();
        const glm::vec3 g = _selectedGroup->position();
        if (_lineRenderer && _lineRenderer->positionCount() >= 2) {
            _lineRenderer->setPosition(0, g);
            _lineRenderer->setPosition(1, g + aim);
        }
        if (_arrowHead) {
            _arrowHead->setPosition(g + aim);
            _arrowHead->setRotation(battle::lookRotation(aim));
        }
        // Without a prediction the marker is moved away, so it does not linger at the spot of an
        // earlier aim.
        if (_landingMarker) _landingMarker->setPosition(predictedRest(aim).value_or(OUT_OF_SIGHT));
        return;
    }

    if (engine::Input::getMouseButtonUp(PRIMARY_POINTER) && _isSelected) {
        if (_selectedGroup) {
            const glm::vec3 aim = calcForceDir();
            if (auto* body = _selectedGroup->getComponent<engine::Rigidbody>()) body->setVelocity(launchVelocity(aim));
            if (auto* group = _selectedGroup->getComponent<ControlGroup>()) group->threw();
            // Only the player's own throw is felt; the opponent's is only heard.
            GameHaptics::Play(HapticFX::Throw);
            _throwCount = _throwCount + 1;
        }
        clearAim();
    }
}

void GroupController::clearAim() {
    _isSelected = false;
    _selectedGroup = nullptr;
    if (_lineRenderer) _lineRenderer->setPositionCount(0);
    if (_arrowHead) _arrowHead->setPosition(OUT_OF_SIGHT);
    if (_landingMarker) _landingMarker->setPosition(OUT_OF_SIGHT);
}

// With the default factor of 10, the longest aim of 25 gives a speed of 250, or 125 on the
// tutorial.
glm::vec3 GroupController::launchVelocity(const glm::vec3& aim) const {
    float factor = _forceFactor;
    if (const LandInPlay* land = LandInPlay::current(); land && land->isTutorial()) factor *= 0.5f;
    return aim * factor;
}

std::optional<glm::vec3> GroupController::predictedRest(const glm::vec3& aim) const {
    if (!_selectedGroup) return std::nullopt;
    const auto* body = _selectedGroup->getComponent<engine::Rigidbody>();
    if (!body) return std::nullopt;
    const auto rest = feel::predictRest(_selectedGroup->position(), launchVelocity(aim), body->drag(), engine::Time::fixedDeltaTime(),
                                        Tovik::AppConstants::STOP_DISTANCE);
    if (!rest) return std::nullopt;
    // The border (or an obstacle) in the way stops the marker where the group's rim would meet it;
    // other groups are left out, they move.
    const glm::vec3 from = _selectedGroup->position();
    const glm::vec3 travel = rest->point - from;
    const float distance = glm::length(travel);
    // A group that would barely move has no usable direction, and the division below would run on
    // a length near zero.
    if (distance < 1e-4f) return rest->point;
    const glm::vec3 direction = travel / distance;
    float rim = 0.0f;
    if (const auto* collider = _selectedGroup->getComponent<engine::CylinderCollider>())
        rim = collider->radius() * _selectedGroup->lossyScale().x;
    const engine::Ray ray{from, direction};
    // The ray reaches one rim beyond the centre's travel because the rim arrives first. With a
    // travel of 20, a rim of 3 and a wall hit at 12, the ray is 23 long and the marker stands 9
    // from the start. A wall closer than the rim gives 0, the group's present place.
    if (const auto hit = engine::Physics::raycast(ray, distance + rim, ~(1 << GROUP_LAYER), engine::QueryTriggerInteraction::Ignore))
        return from + direction * std::max(0.0f, hit->distance - rim);
    return rest->point;
}

engine::Transform* GroupController::rayForDetectGroup() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const engine::Ray ray = camera->screenPointToRay(engine::Input::mousePosition());
    const auto hit = engine::Physics::raycast(ray, GROUP_RAY_LENGTH, 1 << GROUP_LAYER);
    if (!hit || !hit->transform) return nullptr;
    auto* group = hit->transform->getComponent<ControlGroup>();
    // A group that is moving or cooling down counts as no hit. The side is not tested here: an
    // opponent's resting group is returned too, and update rejects it.
    if (!group || !group->canMove()) return nullptr;
    return hit->transform.get();
}

glm::vec3 GroupController::rayForDetectPoint() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return glm::vec3(0.0f);
    const engine::Ray ray = camera->screenPointToRay(engine::Input::mousePosition());
    const auto hit = engine::Physics::raycast(ray, engine::Physics::Infinity, engine::Physics::AllLayers);
    return hit ? hit->point : glm::vec3(0.0f);
}

glm::vec3 GroupController::calcForceDir() const {
    if (!_selectedGroup) return glm::vec3(0.0f);
    const glm::vec3 groupPosition = _selectedGroup->position();
    glm::vec3 p = rayForDetectPoint();
    // Taking the group's height keeps the aim level; otherwise the height of whatever the ray met
    // would tilt the throw.
    p.y = groupPosition.y;
    glm::vec3 aim = groupPosition - p;
    // Only long pulls are cut. For a group at the origin, a finger at (3, 0, 4) gives the aim (-3,
    // 0, -4) of length 5, left as it is; one at (30, 0, 40) gives length 50, shortened to (-15, 0,
    // -20).
    if (glm::length(aim) > _maxForceLenght) aim = battle::normalized(aim) * _maxForceLenght;
    return aim;
}
