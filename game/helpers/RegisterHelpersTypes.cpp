/*
 * Registers the helpers by kind: registerComponent for what sits on an object, registerAsset for
 * shared data. A new helper needs its include and its own line here before content can name it.
 */
#include "game/helpers/RegisterHelpersTypes.h"

#include "game/helpers/InfinityRotate.h"
#include "game/helpers/LightFlicker.h"
#include "game/helpers/LightFlicker2.h"
#include "game/helpers/MaterialDebugger.h"
#include "game/helpers/PrefabSwapDataSO.h"
#include "game/helpers/PrefabSwapper.h"
#include "game/helpers/TargetPoint.h"
#include "game/helpers/TerrainGenerator.h"

#include "engine/content/Register.h"

void registerHelpersTypes() {
    using engine::content::registerAsset;
    using engine::content::registerComponent;
    registerComponent<TerrainGenerator>();
    registerComponent<LightFlicker2>();
    registerComponent<Tovik::LightFlicker>();
    registerComponent<InfinityRotate>();
    registerComponent<PrefabSwapper>();
    registerComponent<Tovik::TargetPoint>();
    registerComponent<Tovik::MaterialDebugger>();
    // A PrefabSwapper component only points to this table, which is an asset in its own right and
    // so is registered as one.
    registerAsset<PrefabSwapDataSO>();
}
