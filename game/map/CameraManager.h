#pragma once
// Moves its scene object (the game camera or its rig) between the continent's map-view marker and the
// current land's battle marker. A flight lasts 1 s and follows its marker if the marker moves.
#include "game/battle/GameState.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <cstdint>

class LevelHandler;

class CameraManager : public Tovik::BaseSingleton<CameraManager> {
    BL_COMPONENT(CameraManager)
public:
    static constexpr float FLIGHT_SECONDS = 1.0f;

    // Serves `levelHandler` and snaps to its map-view marker, roll included.
    void setDataAndInit(LevelHandler& levelHandler);
    void goToBy(engine::Transform& target);
    // Snaps to the marker's position, looking along its forward without its roll.
    void setPosition(engine::Transform& target);
    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);

    LevelHandler* levelHandler() const { return _levelHandler.get(); }

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<LevelHandler> _levelHandler;
};
