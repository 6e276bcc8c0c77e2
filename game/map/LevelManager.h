#pragma once
// The world map's progression: builds every continent 200 units apart, restores the saved continent and
// land, tells whether the land in play is the tutorial, and moves the world on when a continent is done.
#include "game/map/LevelHandler.h"
#include "game/map/LevelType.h"

#include "game/battle/LandInPlay.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/core/Ref.h"
#include "engine/core/RunValue.h"
#include "engine/core/Transform.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

class DataSO;

// It is the battle's source of the land in play: the current continent's current land.
class LevelManager : public Tovik::BaseSingleton<LevelManager>, public LandInPlaySource {
    BL_COMPONENT(LevelManager)
public:
    static constexpr float CONTINENT_SPACING = 200.0f;     // along world x
    static constexpr float NEXT_CONTINENT_SECONDS = 2.0f;  // completion -> move
    static constexpr float HIDE_PREVIOUS_SECONDS = 0.5f;
    static constexpr float SEA_MOVE_SECONDS = 1.0f;

    // Kind of the land in play; kept for the whole run (a scene reload does not reset it), NORMAL in a new one.
    static inline engine::RunValue<LevelType> levelType{LevelType::NORMAL};

    bool forced = false;  // development runs in the editing environment only
    int forcedContinentId = 0;
    int forcedLandId = 0;

    void init();
    void deleteLevelItemsOnScene();
    void createAllLevelPrefabs();
    void updateLevelType();
    void goNextLevel();
    void onContinentCompleted(engine::Object* sender, Tovik::Event<engine::Object*>& eventData);
    void moveNextContinent(bool isAnimative);

    const std::shared_ptr<DataSO>& data() const { return _data; }
    LevelHandler* currentLevelHandler() const { return _currentLevelHandler.get(); }
    const std::vector<engine::Ref<LevelHandler>>& createdLevelHandlers() const { return _createdLevelHandlers; }
    int continentCount() const { return static_cast<int>(_levelPrefabs.size()); }

    LandInPlay* currentLandInPlay() const override;

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    DataSO& record(const char* where) const;

    std::shared_ptr<DataSO> _data;
    std::vector<engine::Ref<LevelHandler>> _levelPrefabs;  // continent templates, in order
    engine::Ref<engine::Transform> _seaTransform;

    std::vector<engine::Ref<LevelHandler>> _createdLevelHandlers;
    engine::Ref<LevelHandler> _currentLevelHandler;

    BOOST_DESCRIBE_CLASS(LevelManager, (), (forced, forcedContinentId, forcedLandId), (),
                         (_data, _levelPrefabs, _seaTransform))
};
