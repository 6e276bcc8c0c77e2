#include "game/battle/look/PressHighlight.h"

#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"

#include "engine/core/Transform.h"
#include "engine/render/FrameShown.h"

ControlGroup* PressHighlight::groupUnderPointer(const GroupController& controller) {
    engine::Transform* target = controller.isSelected() ? controller.selectedGroup() : controller.rayForDetectGroup();
    ControlGroup* group = target ? target->getComponent<ControlGroup>() : nullptr;
    // A press on the opponent's group takes nothing, so nothing lights up there.
    return group && group->groupType() == GroupType::Player ? group : nullptr;
}

void PressHighlight::lateUpdate() {
    // The ring holds no collider and answers nothing; its ray is wasted when nothing draws.
    if (!engine::frameShown()) return;
    GroupController* controller = _controller.get();
    engine::GameObject* ring = _ring.get();
    if (!controller || !ring || GameManager::gameState() != GameState::PLAYING) return hide();
    ControlGroup* group = groupUnderPointer(*controller);
    if (!group) return hide();

    _highlighted = group;
    const engine::Transform& disc = group->transform();
    const float width = disc.lossyScale().x * _scale;
    // The disc's floor is half its height under its centre; the group template stands it GROUP_HEIGHT / 2 up.
    const glm::vec3 centre = disc.position();
    ring->transform().setPosition({centre.x, _lift, centre.z});
    ring->transform().setLocalScale({width, 1.0f, width});
    if (!ring->activeSelf()) ring->setActive(true);
}

void PressHighlight::hide() {
    _highlighted = nullptr;
    if (engine::GameObject* ring = _ring.get(); ring && ring->activeSelf()) ring->setActive(false);
}
