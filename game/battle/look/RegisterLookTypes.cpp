/*
 * Registers the battle's look components with the content registry; each is a template argument,
 * so its header must be included here.
 */
#include "game/battle/look/RegisterLookTypes.h"

#include "game/battle/look/BattleFraming.h"
#include "game/battle/look/GroupBadges.h"
#include "game/battle/look/PressHighlight.h"

#include "engine/content/Register.h"

void registerLookTypes() {
    using engine::content::registerComponent;
    registerComponent<BattleFraming>();
    registerComponent<PressHighlight>();
    registerComponent<GroupBadges>();
}
