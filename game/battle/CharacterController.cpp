/*
 * Keeps a character's looks in step with its group. Each update applies a turn held back while
 * nothing was drawn, advances the flash after a change of side, then picks Idle or Run from the
 * speed of the parent's body. The states need the PlayerFSM found in start(); without it only the
 * turn and the flash work.
 */
#include "game/battle/CharacterController.h"

#include "game/battle/AppConstants.h"
#include "game/battle/BattleMath.h"
#include "game/battle/PlayerFSM.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FrameShown.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

glm::vec3 CharacterController::getMoveDir() const {
    engine::Transform* parent = transform().parent();
    if (!parent) return glm::vec3(0.0f);
    // Components are only ever appended, so a live body on the parent stays its first one.
    engine::Rigidbody* body = _parentBody.get();
    if (!body || &body->transform() != parent) {
        body = parent->getComponent<engine::Rigidbody>();
        _parentBody = body;
    }
    return body ? body->velocity() : glm::vec3(0.0f);
}

int CharacterController::getSpeed() const { return static_cast<int>(battle::truncatedSpeed(getMoveDir())); }

void CharacterController::setMaterial(std::shared_ptr<engine::Material> mat) {
    if (!_meshRenderer) return;
    _meshRenderer->setMaterial(mat);
    // The material given at creation is no change of side.
    if (!_started || !mat || _flashSeconds <= 0.0f) return;
    // The shared material is kept because the flash tints the renderer's own copy and needs the
    // original colour to fade to. A second change during a flash restarts it toward the new side.
    _sideMaterial = std::move(mat);
    _flashLeft = _flashSeconds;
}

void CharacterController::start() {
    _playerFSM = getComponent<PlayerFSM>();
    _restHeight = transform().localPosition().y;
    _started = true;
}

float CharacterController::hopHeight(float seconds) const {
    if (_hopPeriod <= 0.0f) return 0.0f;
    return _hopPeak * std::abs(std::sin(glm::pi<float>() * seconds / _hopPeriod));
}

void CharacterController::hop(float seconds) {
    if (!_hopping) {
        _hopping = true;
        _hopTime = 0.0f;
        // Taken once per run of hops, while the character still stands on the ground; reading it
        // each frame would add every lift to the next.
        _restHeight = transform().localPosition().y;
    }
    // Wrapping at the period keeps the time small. With a period of 0.32 and a peak of 0.45, the
    // height is 0 at 0, 0.45 at 0.16 and 0 again at 0.32.
    _hopTime = std::fmod(_hopTime + seconds, std::max(_hopPeriod, 1e-3f));
    // The group is scaled; the hop is given in world units.
    const float scale = transform().parent() ? transform().parent()->lossyScale().y : 1.0f;
    glm::vec3 local = transform().localPosition();
    // Under a parent scaled by 2, a lift of 0.45 world units becomes 0.225 local units.
    local.y = _restHeight + hopHeight(_hopTime) / (scale > 0.0f ? scale : 1.0f);
    transform().setLocalPosition(local);
}

void CharacterController::land() {
    if (!_hopping) return;
    _hopping = false;
    glm::vec3 local = transform().localPosition();
    local.y = _restHeight;
    transform().setLocalPosition(local);
}

void CharacterController::face(const glm::vec3& direction) {
    if (!engine::frameShown()) {
        // Only the latest direction is kept; update() applies it once frames are shown again.
        _unseenFacing = direction;
        _facingUnseen = true;
        return;
    }
    _facingUnseen = false;
    transform().setRotation(battle::lookRotation(direction));
}

void CharacterController::update() {
    if (_facingUnseen && engine::frameShown()) face(_unseenFacing);
    if (_flashLeft > 0.0f && _meshRenderer) {
        _flashLeft -= engine::Time::deltaTime();
        if (_flashLeft > 0.0f && _sideMaterial) {
            // Falls from 1 to 0 over the flash. With 0.15 of 0.3 seconds left it is 0.5, so a side
            // red of 0.2 is drawn as 0.6.
            const float white = _flashLeft / _flashSeconds;
            const engine::Color side = _sideMaterial->color();
            _meshRenderer->material()->setColor("_Color", engine::Color(side.r + (1.0f - side.r) * white, side.g + (1.0f - side.g) * white,
                                                                        side.b + (1.0f - side.b) * white, side.a));
        } else {
            _flashLeft = 0.0f;
            _meshRenderer->setMaterial(_sideMaterial);  // back on the shared material: no copy left
        }
    }
    PlayerFSM* fsm = _playerFSM.get();
    if (!fsm) return;
    // The speed is truncated first: 9.9 counts as 9 and idles, 10.0 runs.
    const bool resting = Tovik::AppConstants::STOP_DISTANCE > static_cast<float>(getSpeed());
    const PlayerState wanted = resting ? PlayerState::Idle : PlayerState::Run;
    // Most frames keep the state: skip the call and its key argument.
    if (const State* current = fsm->CurrentState(); current && current->PlayerState() == wanted) return;
    fsm->SetState(wanted);
}
