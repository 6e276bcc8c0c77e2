#pragma once
// One land: its battle arena (groups, check points, obstacles, border pieces, tutorial hints, camera marker,
// difficulty) and its two map halves. The progression moves it between untaken (deActive), in battle
// (active), taken over (takenOver) and lost (loss).
#include "game/battle/LandInPlay.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/data/ConfigSO.h"
#include "game/data/CountryType.h"
#include "game/map/MapPart.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

class LevelItem : public engine::Component, public LandInPlay {
    BL_COMPONENT(LevelItem)
public:
    void active();
    void deActive();
    // isNewTaken: won just now (groups back, colour blend, animated flag); false: restored at launch.
    void takenOver(bool isNewTaken = false);
    void loss();
    void saveGroupPosition();
    void loadGroupPosition();
    void setTutorialObject(bool status);
    void setBorderPieces(bool status);
    void setFlag(bool status);

    const std::shared_ptr<ConfigSO>& levelConfig() const { return _levelConfig; }
    engine::Transform* camPosition() const { return _camPositon.get(); }
    const std::vector<engine::Ref<ControlGroup>>& groups() const override { return _groups; }
    const std::vector<engine::Ref<CheckPoint>>& checkPoints() const override { return _checkPoints; }
    // Read live: after a change of owner they name the new owner.
    CountryType myCountryType() const;
    CountryType enemyCountryType() const;
    MapPart* myPart() const { return _myPart.get(); }

    // As the battle reads it: the land's own two countries, as they were before its first battle, however
    // its halves have changed hands since.
    engine::Transform* cameraMarker() const override { return camPosition(); }
    CountryType playerCountry() const override { return ownCountries("[LevelItem::playerCountry]").player; }
    CountryType opponentCountry() const override { return ownCountries("[LevelItem::opponentCountry]").opponent; }
    const std::shared_ptr<ConfigSO>& difficulty() const override { return levelConfig(); }
    bool isTutorial() const override;
    MapPart* enemyPart() const { return _enemyPart.get(); }

    // The last flag this land planted (may since have been destroyed by its half's swap).
    engine::GameObject* createdFlag() const { return _createdFlag.get(); }
    const std::vector<glm::vec3>& savedGroupPositions() const { return _savedGroupPosition; }

    void start() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    struct Countries {
        CountryType player;
        CountryType opponent;
    };
    // Taken from the halves the first time it is asked, before either half has changed hands: only this
    // land's takeover and loss change them.
    const Countries& ownCountries(const char* where) const;
    MapPart& part(const engine::Ref<MapPart>& half, const char* where) const;
    void hideArena(const char* where);

    std::shared_ptr<ConfigSO> _levelConfig;
    engine::Ref<engine::GameObject> _groupParent;
    engine::Ref<engine::Transform> _camPositon;
    engine::Ref<engine::GameObject> _obstacles;
    engine::Ref<engine::ParticleSystem> _takenLandVFX;  // optional
    std::vector<engine::Ref<engine::GameObject>> _borderPieces;
    std::vector<engine::Ref<CheckPoint>> _checkPoints;
    std::vector<engine::Ref<ControlGroup>> _groups;
    engine::Ref<MapPart> _myPart;
    engine::Ref<MapPart> _enemyPart;
    engine::Ref<engine::GameObject> _tutorialObjects;  // optional

    engine::Ref<engine::GameObject> _createdFlag;
    std::vector<glm::vec3> _savedGroupPosition;
    mutable std::optional<Countries> _ownCountries;

    BOOST_DESCRIBE_CLASS(LevelItem, (engine::Component), (), (),
                         (_levelConfig, _groupParent, _camPositon, _obstacles, _takenLandVFX, _borderPieces, _checkPoints,
                          _groups, _myPart, _enemyPart, _tutorialObjects))
};
