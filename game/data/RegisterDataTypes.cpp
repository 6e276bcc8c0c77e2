/*
 * Registers the record types as assets and the store as a component, matching the BL_ASSET or
 * BL_COMPONENT in each class.
 */
#include "game/data/RegisterDataTypes.h"

#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/GameStateSO.h"

#include "engine/content/Register.h"

void registerDataTypes() {
    engine::content::registerAsset<DataSO>();
    engine::content::registerAsset<ConfigSO>();
    engine::content::registerAsset<GameStateSO>();
    engine::content::registerComponent<Database>();
}
