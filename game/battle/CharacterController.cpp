#include "game/battle/CharacterController.h"

#include "game/battle/AppConstants.h"
#include "game/battle/BattleMath.h"
#include "game/battle/PlayerFSM.h"

#include "engine/physics/Rigidbody.h"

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
    if (_meshRenderer) _meshRenderer->setMaterial(std::move(mat));
}

void CharacterController::start() { _playerFSM = getComponent<PlayerFSM>(); }

void CharacterController::update() {
    if (!_playerFSM) return;
    const bool resting = Tovik::AppConstants::STOP_DISTANCE > static_cast<float>(getSpeed());
    _playerFSM->SetState(resting ? PlayerState::Idle : PlayerState::Run);
}
