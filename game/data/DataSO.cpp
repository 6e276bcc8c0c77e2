/*
 * Returns the progress record to its first-run values in place, leaving version alone.
 */
#include "game/data/DataSO.h"

#include "engine/core/Log.h"

void DataSO::reset() {
    landId = 0;
    continent = 0;
    firstLaunchTime = 0;
    initialPlayTime = 0;
    disableAds = false;
    disableHaptic = false;
    sound = true;
    engine::Log::info("[DataSO::reset]");
}
