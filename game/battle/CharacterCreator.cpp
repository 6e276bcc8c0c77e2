#include "game/battle/CharacterCreator.h"

#include "game/battle/CharacterController.h"

#include "engine/core/Objects.h"

#include <stdexcept>
#include <string>

engine::Transform& CharacterCreator::createCharOne(GroupType groupType, engine::Transform* parent) {
    if (!_characterPrefab)
        throw std::logic_error("[CharacterCreator::createCharOne] No character template is set; assign _characterPrefab.");
    const std::shared_ptr<engine::Material>& material = materialOf(groupType, "createCharOne");
    // The copy starts where the template stands in the world and keeps that placement under its group.
    engine::GameObject& character = engine::instantiate(*_characterPrefab);
    if (parent) character.transform().setParent(parent, true);
    if (auto* controller = character.getComponent<CharacterController>()) controller->setMaterial(material);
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
