#pragma once
// One continent: its lands in play order and the land cursor. It follows the game state through a battle
// on the current land and, once the battle is over, takes the land over or loses it, moves the cursor and
// saves the progress.
#include "game/data/CountryType.h"
#include "game/map/LevelItem.h"

#include "game/battle/GameState.h"

#include "framework/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

#include <boost/describe/class.hpp>

#include <vector>


class LevelHandler : public engine::Component {
    BL_COMPONENT(LevelHandler)
public:
    static constexpr float RETURN_TO_MAP_SECONDS = 1.0f;  // END_GAME -> MAP_VIEW
    static constexpr float SETTLE_LAND_SECONDS = 1.0f;    // MAP_VIEW -> takeover or loss

    // Lands before `landId` are restored as taken, the others untaken; the cursor goes to `landId`.
    void init(int landId);
    void setNextLevelItem();
    void onLossTheLand();
    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);
    // Runs at once what the end of a battle still waits for (the return to the map, then the land's
    // takeover or loss), reaching the state the waits would have; false when nothing is waiting.
    bool skipBattleEndWait();

    engine::Transform* mapViewCamPosition() const { return _mapViewCamPosition.get(); }
    int landCount() const { return static_cast<int>(_levelItems.size()); }
    const std::vector<engine::Ref<LevelItem>>& levelItems() const { return _levelItems; }
    LevelItem* currentLevelItem() const { return _currentLevelItem.get(); }
    engine::Transform* battleCamPosition() const;
    CountryType myCountryType() const;
    CountryType enemyCountryType() const;
    engine::GameObject* countryBorder() const { return _countryBorder.get(); }

    int landId = 0;  // the cursor: index of currentLevelItem in the lands

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    LevelItem& current(const char* where) const;
    void settleLand();

    engine::Ref<engine::Transform> _mapViewCamPosition;
    std::vector<engine::Ref<LevelItem>> _levelItems;
    engine::Ref<engine::GameObject> _countryBorder;
    engine::Ref<LevelItem> _currentLevelItem;
    engine::TweenHandle _returnToMap;  // the waits after END_GAME, for skipBattleEndWait
    engine::TweenHandle _settleLand;

    BOOST_DESCRIBE_CLASS(LevelHandler, (engine::Component), (), (), (_mapViewCamPosition, _levelItems, _countryBorder))
};
