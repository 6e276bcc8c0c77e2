/*
 * Registers the map's component types with the content registry, one call for each type.
 */
#include "game/map/RegisterMapTypes.h"

#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/map/CameraManager.h"
#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/look/ContinentCelebration.h"
#include "game/map/look/FlagFacing.h"
#include "game/map/look/LandMarker.h"
#include "game/map/look/MapTitle.h"
#include "game/map/look/WarButtonPlacement.h"

#include "engine/content/Register.h"
#include "engine/render/Material.h"
#include "engine/image/Sprite.h"

// Types are not discovered here: a new map component needs its own include and its own line.
void registerMapTypes() {
    using engine::content::registerComponent;
    registerComponent<FlagObject>();
    registerComponent<FlagCreator>();
    registerComponent<MapPart>();
    registerComponent<LevelItem>();
    registerComponent<LevelHandler>();
    // LevelManager.h only forward-declares DataSO, the type behind its described _data field; the
    // include above supplies the full type.
    registerComponent<LevelManager>();
    registerComponent<CameraManager>();
    registerComponent<FlagFacing>();
    registerComponent<LandMarker>();
    registerComponent<MapTitle>();
    registerComponent<ContinentCelebration>();
    registerComponent<WarButtonPlacement>();
}
