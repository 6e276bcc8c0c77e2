#include "game/sim/BotPlayer.h"

#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/battle/CheckPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {

glm::vec2 rectCentre(const engine::RectTransform& rect) {
    auto corners = rect.getWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool onScreen(const glm::vec3& screenPoint) {
    return screenPoint.z > 0.0f && screenPoint.x >= 1.0f && screenPoint.y >= 1.0f &&
           screenPoint.x <= static_cast<float>(engine::Screen::width() - 1) &&
           screenPoint.y <= static_cast<float>(engine::Screen::height() - 1);
}

// True when a press at the point would land on the object or on something inside it.
bool hitsObject(const glm::vec2& point, const engine::GameObject& target) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    auto hits = events->raycastAll(point);
    if (hits.empty() || !hits.front().gameObject) return false;
    for (const engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}

glm::vec3 turned(const glm::vec3& direction, float degrees) {
    const float a = glm::radians(degrees);
    return {direction.x * std::cos(a) - direction.z * std::sin(a), 0.0f, direction.x * std::sin(a) + direction.z * std::cos(a)};
}

// The turn from straight across to the nearest way over the line that no obstacle blocks, as a person sees a
// post in the way and throws past it. Rays from the disc's middle and both its edges, against everything
// but the groups (they move) and as far as the line along that way; straight across when none is clear.
float clearWay(const glm::vec3& centre, float radius, const glm::vec3& across, float toLine) {
    constexpr int GROUP_LAYER_MASK = 1 << 9;
    for (float degrees : {0.0f, 12.0f, -12.0f, 24.0f, -24.0f, 36.0f, -36.0f}) {
        const glm::vec3 way = turned(across, degrees);
        const glm::vec3 side(-way.z, 0.0f, way.x);
        const float length = toLine / std::cos(glm::radians(degrees)) + radius;
        bool blocked = false;
        for (float offset : {0.0f, radius, -radius})
            if (engine::Physics::raycast(engine::Ray(centre + side * offset, way), length, ~GROUP_LAYER_MASK)) blocked = true;
        if (!blocked) return degrees;
    }
    return 0.0f;
}

}  // namespace

BotPlayer::BotPlayer(std::shared_ptr<engine::ScriptedInputDriver> input, BotSettings settings)
    : _input(std::move(input)), _settings(settings), _random(settings.seed ^ 0x9E3779B97F4A7C15ull) {
    _settings.skill = std::clamp(_settings.skill, 0.0, 1.0);
}

std::uint64_t BotPlayer::reactionFrames() {
    // Finding a ready group and the line to throw over: about 1.6 s at skill 0, a first-time player, down to
    // half a second at skill 1, a practised one, with some spread. Faster than that no person keeps up.
    const double mean = 96.0 - 66.0 * _settings.skill;
    std::uniform_real_distribution<double> spread(0.6, 1.4);
    return static_cast<std::uint64_t>(std::max(1.0, mean * spread(_random)));
}

int BotPlayer::dragFrames() const {
    // A finger pulls a slingshot back in a quarter to half a second, quicker with practice.
    return static_cast<int>(std::lround(27.0 - 12.0 * _settings.skill));
}

void BotPlayer::think() {
    const std::uint64_t frame = _input->nextFrame();
    if (frame < _busyUntil) return;
    _gesture = Gesture::None;

    switch (GameManager::gameState()) {
        case GameState::MAP_VIEW:
            if (pressButton(REPLAY_BUTTON) || pressButton(GO_TO_WAR_BUTTON)) _busyUntil = frame + 2 + reactionFrames();
            break;
        case GameState::PLAYING:
            if (!_settings.idle && startThrow()) _busyUntil = frame + dragFrames() + 2 + reactionFrames();
            break;
        default:
            // The game-over panel may be up whatever the state; the replay button is pressed when seen.
            if (pressButton(REPLAY_BUTTON)) _busyUntil = frame + 2 + reactionFrames();
            break;
    }
}

engine::Button* BotPlayer::findButton(std::string_view objectName) {
    auto known = _buttons.find(objectName);
    if (known == _buttons.end()) known = _buttons.emplace(std::string(objectName), KnownButton{}).first;
    if (engine::Button* button = known->second.button.get()) return button;
    const std::uint64_t frame = _input->nextFrame();
    if (frame < known->second.nextSearch) return nullptr;
    known->second.nextSearch = frame + 30;
    for (engine::Button* button : engine::findObjectsOfType<engine::Button>(true)) {
        if (button->gameObject().name() == objectName) {
            known->second.button = button;
            return button;
        }
    }
    return nullptr;
}

bool BotPlayer::pressButton(std::string_view objectName) {
    engine::Button* button = findButton(objectName);
    if (!button || !button->interactable() || !button->isActiveAndEnabled()) return false;
    engine::GameObject& object = button->gameObject();
    auto* rect = engine::rectTransformOf(object);
    if (!rect) return false;
    const glm::vec2 centre = rectCentre(*rect);
    if (!hitsObject(centre, object)) return false;  // hidden behind something, or faded out
    _input->click(_input->nextFrame(), centre);
    _gesture = Gesture::Clicking;
    return true;
}

bool BotPlayer::startThrow() {
    LevelManager* levels = LevelManager::instance();
    LevelHandler* handler = levels ? levels->currentLevelHandler() : nullptr;
    LevelItem* land = handler ? handler->currentLevelItem() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!land || !camera || land->checkPoints().empty()) return false;

    // Of the own ready groups, the one nearest to the line is the surest to carry over it.
    const CheckPoint* line = land->checkPoints().front().get();
    if (!line) return false;
    const glm::vec3 linePoint = line->transform().position();
    const glm::vec3 forward = line->transform().forward();
    ControlGroup* chosen = nullptr;
    float best = 0.0f;
    for (const auto& ref : land->groups()) {
        ControlGroup* group = ref.get();
        if (!group || !group->gameObject().activeInHierarchy()) continue;
        if (group->groupType() != GroupType::Player || !group->canMove()) continue;
        const float distance = std::abs(glm::dot(linePoint - group->transform().position(), forward));
        if (!chosen || distance < best) {
            chosen = group;
            best = distance;
        }
    }
    if (!chosen) return false;

    const glm::vec3 centre = chosen->transform().position();
    const glm::vec3 grip = camera->worldToScreenPoint(centre);
    if (!onScreen(grip)) return false;

    // Pull straight back from the line, or past what stands in the way; the aim strays with low skill.
    std::normal_distribution<float> stray(0.0f, static_cast<float>((1.0 - _settings.skill) * 25.0));
    std::uniform_real_distribution<float> strength(0.55f + 0.4f * static_cast<float>(_settings.skill), 1.0f);
    const glm::vec3 across = glm::normalize(glm::vec3(forward.x, 0.0f, forward.z));
    const float radius = 0.5f * chosen->transform().lossyScale().x;  // the disc's collider is half a unit wide, scaled
    const float way = clearWay(centre, radius, across, best);
    const glm::vec3 aim = turned(across, std::clamp(way + stray(_random), -60.0f, 60.0f));
    // A full pull goes a little past the longest aim that counts, as a finger does.
    const GroupController* controller = engine::findObjectOfType<GroupController>();
    if (!controller) return false;
    float pull = controller->maxForceLength() * 1.1f * strength(_random);

    // The finger point must stay on the screen: shorten the pull until it does.
    glm::vec3 release;
    for (;;) {
        const glm::vec3 finger = centre - aim * pull;
        release = camera->worldToScreenPoint(glm::vec3(finger.x, 0.0f, finger.z));
        if (onScreen(release) || pull < 2.0f) break;
        pull *= 0.85f;
    }
    if (!onScreen(release)) return false;

    const std::uint64_t frame = _input->nextFrame();
    _input->pointerDown(frame, glm::vec2(grip));
    const int drag = dragFrames();
    for (int i = 1; i <= drag; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(drag);
        _input->pointerMove(frame + static_cast<std::uint64_t>(i), glm::vec2(grip) + (glm::vec2(release) - glm::vec2(grip)) * t);
    }
    _input->pointerUp(frame + static_cast<std::uint64_t>(drag) + 1);
    _gesture = Gesture::Dragging;
    ++_throwsReleased;
    return true;
}
