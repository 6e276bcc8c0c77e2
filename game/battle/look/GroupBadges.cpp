/*
 * Gives the badges out afresh on each drawn frame: the land's visible groups take slots from the
 * front in list order, and the slots left over are hidden. A slot is one disc and the number at
 * the same index. The lookups read the assignment that the last such pass left behind, so a group
 * may move to another slot between frames.
 */
#include "game/battle/look/GroupBadges.h"

#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/LandInPlay.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameShown.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <string>

// The second bound matters because the slot list is only matched to the badge lists in lateUpdate.
engine::Image* GroupBadges::discOf(const ControlGroup& group) const {
    for (std::size_t i = 0; i < _shownGroups.size() && i < _discs.size(); ++i)
        if (_shownGroups[i].get() == &group) return _discs[i].get();
    return nullptr;
}

engine::Text* GroupBadges::numberOf(const ControlGroup& group) const {
    for (std::size_t i = 0; i < _shownGroups.size() && i < _numbers.size(); ++i)
        if (_shownGroups[i].get() == &group) return _numbers[i].get();
    return nullptr;
}

void GroupBadges::lateUpdate() {
    // They take no input (their canvas blocks no rays), so when nothing draws they need not follow.
    if (!engine::frameShown()) return;
    // A disc without a number, or the reverse, makes no slot.
    const std::size_t slots = std::min(_discs.size(), _numbers.size());
    if (_shownGroups.size() != slots) {
        _shownGroups.assign(slots, {});
        // No text has been written yet; -1 differs from a real group size, so the first use of a
        // slot sets its text.
        _shownCounts.assign(slots, -1);
    }
    // Only the battle shows them: on the map the groups are put away.
    const GameState state = GameManager::gameState();
    const LandInPlay* land = LandInPlay::current();
    const engine::Camera* camera = engine::Camera::main();
    if (state == GameState::MAP_VIEW || !land || !camera) return hideFrom(0);

    std::size_t slot = 0;
    for (const engine::Ref<ControlGroup>& ref : land->groups()) {
        ControlGroup* group = ref.get();
        if (slot == slots) break;
        if (!group || !group->gameObject().activeInHierarchy()) continue;
        const glm::vec3 screen = camera->worldToScreenPoint(group->transform().position() + glm::vec3(_aside, _above, 0.0f));
        // Skipping here leaves the slot free for the next group.
        if (screen.z <= 0.0f) continue;  // behind the camera
        engine::Image* disc = _discs[slot].get();
        engine::Text* number = _numbers[slot].get();
        if (!disc || !number) continue;
        _shownGroups[slot] = group;
        const glm::vec3 at(screen.x, screen.y, 0.0f);
        disc->transform().setPosition(at);
        number->transform().setPosition(at);
        disc->setColor(group->groupType() == GroupType::Player ? _playerColor : _opponentColor);
        // The text is rebuilt only when the count changes, not on each frame.
        if (_shownCounts[slot] != group->groupSize()) {
            _shownCounts[slot] = group->groupSize();
            number->setText(std::to_string(group->groupSize()));
        }
        if (!disc->gameObject().activeSelf()) disc->gameObject().setActive(true);
        if (!number->gameObject().activeSelf()) number->gameObject().setActive(true);
        ++slot;
    }
    // With six slots and four groups shown, slots 4 and 5 are hidden.
    hideFrom(slot);
}

// Relies on lateUpdate having sized the slot list to the shorter badge list, so the index is valid
// in both.
void GroupBadges::hideFrom(std::size_t first) {
    for (std::size_t i = first; i < _shownGroups.size(); ++i) {
        // Forgetting the group makes discOf and numberOf return null for it. The stored count
        // stays, since the hidden text still holds that number.
        _shownGroups[i] = nullptr;
        for (engine::GameObject* go : {_discs[i] ? &_discs[i]->gameObject() : nullptr, _numbers[i] ? &_numbers[i]->gameObject() : nullptr})
            if (go && go->activeSelf()) go->setActive(false);
    }
}
