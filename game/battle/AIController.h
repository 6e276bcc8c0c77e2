#pragma once
// The computer opponent. While the fight runs it picks the opponent-side group nearest to a check
// point, grows an aim line toward the line over the aiming time, flings the group and pauses before
// the next pick. Skill comes from the land's ConfigSO::aiFactor (1 weakest .. 5 strongest).
//
//   init(config) at PLAYING -> Searching (every frame) -> Aiming (tween) -> Waiting (delayed call) -> ...
//
// An aim cut off by the end of the fight keeps its state until the map returns, but its line and arrow
// are not drawn from END_GAME on: they would stand frozen over the end panel.
#include "game/battle/GameState.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

#include <boost/describe/class.hpp>

#include <memory>

class ConfigSO;

class AIController : public Tovik::BaseSingleton<AIController> {
    BL_COMPONENT(AIController)
public:
    void init(const std::shared_ptr<ConfigSO>& config);
    void startThrowingProgress();
    // The opponent-side ready group nearest to a random check point, or null.
    engine::Transform* findTarget() const;
    void takeAim(engine::Transform& target);

    // Sideways scatter of the aim point: up to ±(5 - aiFactor).
    float getOffsetX() const;
    float getDelayToSelect() const;
    float getDelayToThrow() const;

    void onGameStateChanged(engine::Object* sender, Tovik::Event<GameState>& eventData);

    // Completed throws since the process started (a tool's counter: never reset, never logged).
    int throwCount() const { return _throwCount; }

    bool isInit() const { return _isInit; }
    bool isSelected() const { return _isSelected; }
    const std::shared_ptr<ConfigSO>& levelConfig() const { return _levelConfig; }
    engine::Transform* arrowHead() const { return _arrowHead.get(); }
    void setArrowHead(engine::Transform* arrowHead) { _arrowHead = arrowHead; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    // 5 - aiFactor; a missing config counts as the weakest opponent.
    float skillGap() const;
    void clearAim();
    // Draws or hides the line and the arrow head without touching where they stand.
    void showAim(bool shown);

    float _delayToSelect = 2.0f;
    float _delayToThrow = 1.0f;
    float _maxForceLenght = 25.0f;
    float _forceFactor = 10.0f;
    engine::Ref<engine::Transform> _arrowHead;
    bool _isInit = false;
    bool _isSelected = false;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    std::shared_ptr<ConfigSO> _levelConfig;
    static inline int _throwCount = 0;

    BOOST_DESCRIBE_CLASS(AIController, (Tovik::BaseSingleton<AIController>), (), (),
                         (_delayToSelect, _delayToThrow, _maxForceLenght, _forceFactor, _arrowHead))
};
