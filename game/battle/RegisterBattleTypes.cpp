/*
 * Joins the battle's component types to the engine's content registry, one template call per type.
 * The list is written by hand, so a type left out of it is not registered by this function. The
 * component headers are included because each call names its class as a template argument.
 */
#include "game/battle/RegisterBattleTypes.h"

#include "game/battle/AIController.h"
#include "game/battle/AnimatorComponent.h"
#include "game/battle/BouncyBall.h"
#include "game/battle/BouncySurface.h"
#include "game/battle/CharacterController.h"
#include "game/battle/CharacterCreator.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/CollisionListener.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/Cooldown.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/battle/PlayerFSM.h"
#include "game/battle/TriggerArea.h"
#include "game/battle/feel/AimOutline.h"
#include "game/battle/feel/CameraShake.h"
#include "game/battle/feel/GroupFeel.h"

#include "engine/content/Register.h"

void registerBattleTypes() {
    
    using engine::content::registerComponent;
    registerComponent<GameManager>();
    registerComponent<ControlGroup>();
    registerComponent<Cooldown>();
    registerComponent<CharacterCreator>();
    registerComponent<CharacterController>();
    registerComponent<CheckPoint>();
    registerComponent<GroupController>();
    registerComponent<AIController>();
    registerComponent<PlayerFSM>();
    // This type and TriggerArea below live in the Tovik namespace and must be qualified; the other
    // types in the list are global.
    registerComponent<Tovik::AnimatorComponent>();
    registerComponent<CollisionListener>();
    registerComponent<Tovik::TriggerArea>();
    registerComponent<BouncyBall>();
    registerComponent<BouncySurface>();
    registerComponent<AimOutline>();
    registerComponent<CameraShake>();
    registerComponent<GroupFeel>();
}
