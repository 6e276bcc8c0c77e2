#include "game/battle/look/BattleFraming.h"

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

void BattleFraming::onEnable() { place(); }

// A window may turn or be resized at any time.
void BattleFraming::update() { place(); }

void BattleFraming::place() {
    const glm::vec3 wanted = positionFor(engine::Screen::width(), engine::Screen::height());
    if (transform().localPosition() != wanted) transform().setLocalPosition(wanted);
}
