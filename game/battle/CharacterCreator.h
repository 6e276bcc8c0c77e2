#pragma once
// Makes the characters of the groups and paints them in their side's colour.
#include "game/battle/GroupType.h"

#include "framework/core/BaseSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

class CharacterCreator : public Tovik::BaseSingleton<CharacterCreator> {
    BL_COMPONENT(CharacterCreator)
public:
    // A new character under `parent` (world placement kept) in the side's material; its transform.
    engine::Transform& createCharOne(GroupType groupType, engine::Transform* parent = nullptr);
    // The material of `groupType` on the character's mesh renderer.
    void changeMat(engine::Transform& target, GroupType groupType);

    void setCharacterPrefab(engine::GameObject* prefab) { _characterPrefab = prefab; }
    void setCharMaterials(std::vector<std::shared_ptr<engine::Material>> materials) { _charMaterials = std::move(materials); }
    const std::vector<std::shared_ptr<engine::Material>>& charMaterials() const { return _charMaterials; }

    bool wantsFrameCallbacks() const override { return false; }

private:
    // Throws when the table has no entry for the side: a configuration error.
    const std::shared_ptr<engine::Material>& materialOf(GroupType groupType, const char* method) const;

    engine::Ref<engine::GameObject> _characterPrefab;
    std::vector<std::shared_ptr<engine::Material>> _charMaterials;  // index 0 the player's, 1 the opponent's
    float _characterScale = 1.0f;  // the battle shows its characters larger than the template is made
    float _phase = 0.0f;  // the last character's animation phase

    BOOST_DESCRIBE_CLASS(CharacterCreator, (Tovik::BaseSingleton<CharacterCreator>), (), (), (_characterPrefab, _charMaterials, _characterScale))
};
