/*
 * Runs one group of characters through rest, flight and cooldown, and decides which side owns it
 * by where it stands. start() sizes the group, creates its characters and listens to the cooldown
 * ring; update() then follows the side and the flight while the fight is on, and fixedUpdate()
 * eases resting groups apart. _threw and _isCooldownFinish carry the cycle: a launch sets the
 * first and clears the second, landing clears the first, and the ring's callback sets the second
 * again.
 */
#include "game/battle/ControlGroup.h"

#include "game/audio/AudioPlayer.h"
#include "game/haptics/GameHaptics.h"
#include "game/battle/AppConstants.h"
#include "game/battle/AppUtility.h"
#include "game/battle/BattleMath.h"
#include "game/battle/CharacterController.h"
#include "game/battle/CharacterCreator.h"
#include "game/battle/Cooldown.h"
#include "game/battle/GameManager.h"
#include "game/battle/LandInPlay.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/look/GroupSeparation.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {
constexpr int MAX_PLACEMENT_TRIES = 100;  // retries after the first
constexpr std::size_t MAX_SEPARATED_GROUPS = 32;  // a land holds two sides of at most eight
constexpr float DRIFT_STEERING = 0.2f;    // share of the way to the drift taken each step: eases in
}

engine::Rigidbody* ControlGroup::body() const {
    // Components are only ever appended, so a live body of this object stays its first one.
    engine::Rigidbody* found = _body.get();
    // A failed search is not remembered, so a group without a body searches again on each call
    // until it gets one.
    if (!found || &found->gameObject() != &gameObject()) {
        found = getComponent<engine::Rigidbody>();
        _body = found;
    }
    return found;
}

float ControlGroup::getSpeed() const {
    engine::Rigidbody* own = body();
    return own ? battle::truncatedSpeed(own->velocity()) : 0.0f;
}

// A group that has landed still cannot move until its cooldown ends, however slow it is.
bool ControlGroup::canMove() const { return getSpeed() < Tovik::AppConstants::STOP_DISTANCE && _isCooldownFinish; }

// Blocks canMove() at once; update() later notices the landing and starts the cooldown.
void ControlGroup::threw() {
    _threw = true;
    _isCooldownFinish = false;
    AudioPlayer::PlaySFX(AudioFX::Throw);
}

void ControlGroup::onCooldownCallback() {
    if (_cooldown) _cooldown->gameObject().setActive(false);
    _isCooldownFinish = true;
}

void ControlGroup::start() {
    // The disc is drawn only in the editor; the characters are the group's look.
    if (auto* renderer = getComponent<engine::MeshRenderer>()) renderer->setEnabled(false);

    // The radius grows with the square root of the head count, so the area keeps pace with it.
    // With a _distance of 1.5 and 6 characters it is sqrt(7.9 / 0.83) + 1, about 4.09.
    _radius = (_distance / 1.5f) * std::sqrt((static_cast<float>(_groupSize) + 1.9f) / 0.83f) + 1.0f;
    const glm::vec3 scale = transform().localScale();
    transform().setLocalScale({_radius + 2.0f, scale.y, _radius + 2.0f});

    // Must follow the radius and the scale: the slots are computed from both.
    addCaracters(_groupSize);

    _isCooldownFinish = true;
    if (!_cooldown)
        throw std::logic_error("[ControlGroup::start] The group '" + gameObject().name() +
                               "' has no cooldown ring; set _cooldown to the ring under the group.");
    // The listener captures this, so the ring must not call it after the group is gone.
    _cooldown->addListener([this] { onCooldownCallback(); });
}

void ControlGroup::update() {
    if (GameManager::gameState() != GameState::PLAYING) return;
    checkSelfSide();

    const float speed = getSpeed();
    const float stop = Tovik::AppConstants::STOP_DISTANCE;
    if (_threw) {
        // Speeds are whole numbers here, so anything from 10.0 up to 11 reads as 10, which neither
        // lands a flying group nor launches a resting one.
        if (speed < stop && !_isCooldownFinish) {
            _threw = false;
            AudioPlayer::PlaySFX(AudioFX::Landing);
            if (_cooldown) {
                _cooldown->gameObject().setActive(true);
                _cooldown->init();
            } else {
                onCooldownCallback();  // without a ring there is nothing to wait for
            }
        }
        if (_threw) return;
    }
    // A throw by the player, or a knock from another group.
    if (speed > stop && _isCooldownFinish) {
        _threw = true;
        _isCooldownFinish = false;
    }
}

// Ignores the cooldown, unlike canMove(), so a group that has just landed already takes part in
// the separation.
bool ControlGroup::isResting() const { return !_threw && getSpeed() < Tovik::AppConstants::STOP_DISTANCE; }

float ControlGroup::separationRadius() const {
    // The collider is half a unit wide, scaled with the group.
    return 0.5f * transform().lossyScale().x + battle_look::SEPARATION_MARGIN;
}

void ControlGroup::fixedUpdate() {
    if (GameManager::gameState() != GameState::PLAYING || !isResting()) return;
    const LandInPlay* land = LandInPlay::current();
    if (!land || land->checkPoints().empty() || !land->checkPoints().front()) return;
    engine::Rigidbody* body = this->body();
    if (!body) return;

    std::array<battle_look::SeparationDisc, MAX_SEPARATED_GROUPS> discs{};
    // The array's size serves as "not found" for self, since no valid index reaches it.
    std::size_t count = 0, self = MAX_SEPARATED_GROUPS;
    for (const engine::Ref<ControlGroup>& ref : land->groups()) {
        const ControlGroup* group = ref.get();
        if (!group || !group->gameObject().activeInHierarchy() || count == discs.size()) continue;
        // Dead and inactive groups are skipped, so the index into discs can differ from the one in
        // groups(); self has to be the packed one.
        if (group == this) self = count;
        const glm::vec3 p = group->transform().position();
        discs[count++] = {{p.x, p.z}, group->separationRadius(), group->isResting(), static_cast<int>(group->groupType())};
    }
    if (self == MAX_SEPARATED_GROUPS) return;  // not one of the land's groups

    const glm::vec3 forward = land->checkPoints().front()->transform().forward();
    const glm::vec2 intoOpponentHalf(forward.x, forward.z);
    // A check point's forward points into the opponent's half, so the player's own half lies the
    // other way. The vec2 holds world x and z.
    const glm::vec2 intoOwnHalf = _groupType == GroupType::Player ? -intoOpponentHalf : intoOpponentHalf;
    const glm::vec2 drift = battle_look::separationDrift(std::span(discs.data(), count), self, intoOwnHalf);
    if (drift == glm::vec2(0.0f)) return;
    const glm::vec3 velocity = body->velocity();
    // The vertical speed is carried over, so the steering acts only on the ground plane.
    const glm::vec3 wanted(drift.x, velocity.y, drift.y);
    // Replaced rather than pushed: a slow body may have gone to sleep, and a push would not wake it.
    body->setVelocity(velocity + (wanted - velocity) * DRIFT_STEERING);
}

void ControlGroup::checkSelfSide() {
    engine::Transform* checkPoint = AppUtility::getCheckPoint(nullptr, true);
    if (!checkPoint) return;

    const glm::vec3 toLine = battle::normalized(checkPoint->position() - transform().position());
    // Positive when the group stands behind the point. With the point at the origin facing +z, a
    // group at z = -4 gives 1 and is the player's; at z = 4 it gives -1 and is the opponent's. A
    // group exactly on the point gives 0 and goes to the player.
    const float d = glm::dot(toLine, checkPoint->forward());
    const GroupType side = d >= 0.0f ? GroupType::Player : GroupType::Opponent;
    const GroupType before = _groupType;
    // Updated before the repaint and the event, so listeners that ask the group already see the
    // new side.
    _groupType = side;
    if (side == before) return;

    // Without a creator only the repaint is left out; the sound and the event still follow.
    if (CharacterCreator* creator = CharacterCreator::instance()) {
        for (std::size_t i = 0; i < transform().childCount(); ++i) {
            engine::Transform* child = transform().child(i);
            if (child && child->getComponent<CharacterController>()) creator->changeMat(*child, side);
        }
    }
    // Groups put back on the map change side too; only the fight's changes are heard.
    if (GameManager::gameState() == GameState::PLAYING) {
        AudioPlayer::PlaySFX(AudioFX::SideChange);
        // A group arriving on the player's ground sets the player back: that one is felt.
        if (side == GroupType::Player) GameHaptics::Play(HapticFX::SideChangeAgainstPlayer);
    }
    Tovik::Event<engine::Object*> changed(Tovik::Events::ON_GROUP_SIDE_CHANGED, nullptr);
    Tovik::TovikExtensions::dispatchEvent(*this, changed);
}

void ControlGroup::addCaracters(int count) {
    CharacterCreator* creator = CharacterCreator::instance();
    if (!creator && count > 0)
        throw std::logic_error("[ControlGroup::addCaracters] There is no CharacterCreator in the scene; add one to make characters.");
    for (int iter = 0; iter < count; ++iter) {
        engine::Transform& character = creator->createCharOne(_groupType, &transform());
        // createCharOne() keeps the template's world placement, so the slot is set here, one local
        // unit below the group's origin.
        character.setLocalPosition(getAvailableLocalPositionByAngle(iter) - glm::vec3(0.0f, 1.0f, 0.0f));
        character.setRotation(battle::lookRotation({0.0f, 0.0f, 1.0f}));
    }
}

// Slots 0 to 5 form an outer ring 60 degrees apart; from 6 on they sit at half the radius, 90
// degrees apart. Slot 2 is at 120 degrees and slot 7 at 630 - 540 = 90. These two rings give
// distinct places for indices 0 to 9.
glm::vec3 ControlGroup::getAvailableLocalPositionByAngle(int iter) const {
    float angle = 0.0f;
    float distance = _radius;
    if (iter < 6) {
        angle = static_cast<float>(iter) * 60.0f;
    } else {
        angle = static_cast<float>(iter) * 90.0f - 540.0f;
        distance = _radius * 0.5f;
    }
    const float radians = angle * engine::Mathf::PI / 180.0f;
    const float s = transform().localScale().x;
    // Dividing by the group's own scale cancels it, so the radius is not stretched a second time.
    return {distance * std::cos(radians) / s, 0.0f, distance * std::sin(radians) / s};
}

// Draws random points in the disc until one is free. iter counts the tries already used: starting
// at 0 allows 101 draws, starting at 40 allows 61, and then the group's centre is returned.
glm::vec3 ControlGroup::getAvailableLocalPosition(int iter) const {
    const float s = transform().localScale().x;
    for (;;) {
        const glm::vec2 p = engine::Random::insideUnitCircle() * (_radius / s);
        const glm::vec3 candidate(p.x, 0.0f, p.y);
        if (isAvailablePosition(candidate)) return candidate;
        if (iter + 1 > MAX_PLACEMENT_TRIES) break;
        ++iter;
    }
    engine::Log::info("ERRORORORORORORORO!!!");
    return glm::vec3(0.0f);
}

bool ControlGroup::isAvailablePosition(const glm::vec3& pos) const {
    for (const glm::vec3& saved : _savedPositions)
        if (glm::distance(saved, pos) < _distance) return false;
    return true;
}
