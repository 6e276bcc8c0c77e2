#include "game/battle/CharacterCreator.h"

#include "game/battle/AnimatorComponent.h"
#include "game/battle/CharacterController.h"

#include "engine/core/Objects.h"

#include <cmath>
#include <stdexcept>
#include <string>

engine::Transform& CharacterCreator::createCharOne(GroupType groupType, engine::Transform* parent) {
    if (!_characterPrefab)
        throw std::logic_error("[CharacterCreator::createCharOne] No character template is set; assign _characterPrefab.");
    const std::shared_ptr<engine::Material>& material = materialOf(groupType, "createCharOne");
    // The copy starts where the template stands in the world and keeps that placement under its group.
    engine::GameObject& character = engine::instantiate(*_characterPrefab);
    if (parent) character.transform().setParent(parent, true);
    if (_characterScale != 1.0f) character.transform().setLocalScale(character.transform().localScale() * _characterScale);
    if (auto* controller = character.getComponent<CharacterController>()) controller->setMaterial(material);
    // Each character its own phase, so that a group made in one frame does not breathe and run in step.
    // Spread by the golden ratio rather than drawn, which would move the game's seeded random numbers.
    if (auto* animation = character.getComponent<Tovik::AnimatorComponent>(); animation && animation->animator()) {
        _phase = std::fmod(_phase + 0.618034f, 1.0f);
        animation->changeOffset(_phase);
    }
    return character.transform();
}

void CharacterCreator::changeMat(engine::Transform& target, GroupType groupType) {
    if (auto* controller = target.getComponent<CharacterController>()) controller->setMaterial(materialOf(groupType, "changeMat"));
}

const std::shared_ptr<engine::Material>& CharacterCreator::materialOf(GroupType groupType, const char* method) const {
    const auto index = static_cast<std::size_t>(groupType);
    if (index >= _charMaterials.size())
        throw std::logic_error(std::string("[CharacterCreator::") + method + "] _charMaterials has no entry " + std::to_string(index) +
                               "; give it the player's material at 0 and the opponent's at 1.");
    return _charMaterials[index];
}
