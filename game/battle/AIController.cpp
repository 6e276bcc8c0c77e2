/*
 * Runs the opponent's throws as a cycle: choose a group, grow an aim line, launch, pause, choose
 * again. update searches each frame until _isSelected is set; takeAim then starts a tween whose
 * completion launches the group and schedules the call that clears the flag. Game state gates the
 * cycle, as aiming and launching need PLAYING and some state changes reset the aim. The config's
 * aiFactor sets both accuracy and pace through skillGap.
 */
#include "game/battle/AIController.h"

#include "game/battle/AppUtility.h"
#include "game/battle/BattleMath.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/data/ConfigSO.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace {
// The arrow head is parked here between aims and stays active, so its active flag is left to
// showAim.
constexpr glm::vec3 OUT_OF_SIGHT{9999.0f, 9999.0f, 9999.0f};
constexpr float STRONGEST = 5.0f;

bool playing() { return GameManager::gameState() == GameState::PLAYING; }

// Bounds applied in this order, as the tuning was made with: a low bound above the high one wins.
float clampBetween(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
}  // namespace

// Until this has run, update does nothing. The first selection is tried at once, without waiting
// for a frame.
void AIController::init(const std::shared_ptr<ConfigSO>& config) {
    _levelConfig = config;
    _isInit = true;
    _isSelected = false;
    _lineRenderer = getComponent<engine::LineRenderer>();
    showAim(true);
    startThrowingProgress();
}

void AIController::onEnable() {
    Tovik::TovikExtensions::addListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                        Tovik::EventHandler<GameState>::bind<&AIController::onGameStateChanged>(*this));
}

void AIController::onDisable() {
    // Names the same event and handler as onEnable; change the two together, or the listener stays
    // registered.
    Tovik::TovikExtensions::removeListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                           Tovik::EventHandler<GameState>::bind<&AIController::onGameStateChanged>(*this));
}

void AIController::update() {
    if (_isInit && !_isSelected) startThrowingProgress();
}

void AIController::startThrowingProgress() {
    engine::Transform* target = findTarget();
    if (!target) return;
    // Set before aiming, so that update starts no second throw while the tween and the pause after
    // it run.
    _isSelected = true;
    takeAim(*target);
}

// Picks the movable opponent group nearest to the check point; on equal distances the first one
// found stays. Null, for want of a check point or a movable group, leaves _isSelected false, so
// update asks again next frame.
engine::Transform* AIController::findTarget() const {
    engine::Transform* checkPoint = AppUtility::getCheckPoint(nullptr, true);
    if (!checkPoint) return nullptr;
    const glm::vec3 aimAt = checkPoint->position();
    engine::Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    // Asked every frame while the opponent waits: the search is kept until the scene changes.
    for (ControlGroup* group : engine::World::current().cachedObjectsOfType<ControlGroup>()) {
        if (group->groupType() != GroupType::Opponent || !group->canMove()) continue;
        const float d = glm::distance(group->transform().position(), aimAt);
        if (d < best) {
            best = d;
            nearest = &group->transform();
        }
    }
    return nearest;
}

void AIController::takeAim(engine::Transform& target) {
    if (!playing()) return;
    engine::Transform* checkPoint = AppUtility::getCheckPoint(&target, false);
    if (!checkPoint) return;

    // The aiming error moves the point along x only.
    const glm::vec3 aimPoint = checkPoint->position() + glm::vec3(1.0f, 0.0f, 0.0f) * getOffsetX();
    const glm::vec3 groupPosition = target.position();
    const glm::vec3 dirToCheckPoint = aimPoint - groupPosition;
    const glm::vec3 d = battle::normalized(dirToCheckPoint);
    const glm::vec3 startPoint = groupPosition;
    // The line stays level at the group's height, using only x and z of the direction. With d =
    // (0.6, 0, 0.8) and a length of 2 it ends 1.2 along x and 1.6 along z from the group.
    const glm::vec3 endPoint(startPoint.x + d.x * _maxForceLenght, startPoint.y, startPoint.z + d.z * _maxForceLenght);

    if (_lineRenderer) {
        _lineRenderer->setPositionCount(2);
        _lineRenderer->setPosition(0, groupPosition);
        // Both points start on the group, so the line has no length until the tween's first step.
        _lineRenderer->setPosition(1, startPoint);
    }

    // One aim: the group may be destroyed while the line grows, so it is held by a Ref.
    struct Aim {
        engine::Ref<engine::Transform> target;
        glm::vec3 dirToCheckPoint;
        glm::vec3 startPoint;
        glm::vec3 endPoint;
    };
    // Both tween callbacks share this one Aim, which has to outlive takeAim.
    auto aim = std::make_shared<Aim>(Aim{engine::Ref<engine::Transform>(&target), dirToCheckPoint, startPoint, endPoint});

    engine::Tween::to(*this, 0.0f, 1.0f, getDelayToThrow(),
                      [this, aim](float t) {
                          if (!playing()) return;
                          t = std::clamp(t, 0.0f, 1.0f);
                          const glm::vec3 p = aim->startPoint + (aim->endPoint - aim->startPoint) * t;
                          if (_lineRenderer && _lineRenderer->positionCount() >= 2) {
                              // The near end follows a group that moves while the line grows; the
                              // far end keeps to the path worked out at the start.
                              if (aim->target) _lineRenderer->setPosition(0, aim->target->position());
                              _lineRenderer->setPosition(1, p);
                          }
                          if (_arrowHead) {
                              _arrowHead->setPosition(p);
                              _arrowHead->setRotation(battle::lookRotation(aim->dirToCheckPoint));
                          }
                      })
        .onComplete([this, aim] {
            if (!playing()) return;
            if (aim->target) {
                // The launch uses the full direction, height included, and its speed comes from
                // _forceFactor alone, not from the length of the line.
                if (auto* body = aim->target->getComponent<engine::Rigidbody>())
                    body->setVelocity(battle::normalized(aim->dirToCheckPoint) * _forceFactor);
                if (auto* group = aim->target->getComponent<ControlGroup>()) group->threw();
                // Counts launches only. If the group is gone, the pause below still runs and
                // another group can be chosen.
                ++_throwCount;
            }
            if (_lineRenderer) _lineRenderer->setPositionCount(0);
            if (_arrowHead) _arrowHead->setPosition(OUT_OF_SIGHT);
            // On game time, so that a paused battle holds the opponent's pause too.
            engine::Tween::delayedCall(*this, getDelayToSelect(), [this] { _isSelected = false; }).setUnscaled(false);
        });
}

// Shrinks as aiFactor grows: a factor of 1, also used without a config, gives 4, and a factor of 5
// gives 0.
float AIController::skillGap() const { return STRONGEST - (_levelConfig ? _levelConfig->aiFactor : 1.0f); }

// A gap of 4 spreads the error over -4 to 4; a gap of 0 aims exactly at the check point.
float AIController::getOffsetX() const { return engine::Random::range(-1.0f, 1.0f) * skillGap(); }

// The gap, held between 0.5 and the base delay, multiplies that delay. With _delayToThrow at 2, a
// gap of 4 is cut to 2 and gives 4, while a gap of 0.2 is raised to 0.5 and gives 1.
float AIController::getDelayToThrow() const { return _delayToThrow * clampBetween(skillGap(), 0.5f, _delayToThrow); }

// Same rule as getDelayToThrow, with its own base delay.
float AIController::getDelayToSelect() const { return _delayToSelect * clampBetween(skillGap(), 0.5f, _delayToSelect); }

void AIController::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    // The end of the game only hides the aim; its points are cleared on the next MAP_VIEW or
    // BATTLE_ARENA.
    if (eventData.data() == GameState::END_GAME) showAim(false);
    // Back on the map, or a land set up again: no aim is left standing.
    if (eventData.data() != GameState::MAP_VIEW && eventData.data() != GameState::BATTLE_ARENA) return;
    clearAim();
    showAim(true);
}

void AIController::showAim(bool shown) {
    // A state change can arrive before init has fetched the renderer, so it is looked up here when
    // absent.
    if (!_lineRenderer) _lineRenderer = getComponent<engine::LineRenderer>();
    if (_lineRenderer) _lineRenderer->setEnabled(shown);
    if (_arrowHead) _arrowHead->gameObject().setActive(shown);
}

void AIController::clearAim() {
    // Frees the selection too, so update can choose a group again on its next call.
    _isSelected = false;
    if (_lineRenderer) _lineRenderer->setPositionCount(0);
    if (_arrowHead) _arrowHead->setPosition(OUT_OF_SIGHT);
}
