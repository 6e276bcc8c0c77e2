#pragma once
// The progress record: where the player stands on the map and a few settings, kept in DataSO_0.sdata.
// Its payload lists these fields in declaration order. A fresh object has every field at zero or
// false; the shipped values (version, sound) come from the asset's content file.
#include "framework/persistence/BaseScriptableObject.h"

#include <boost/describe/class.hpp>

#include <cstdint>

class DataSO : public Tovik::BaseScriptableObject {
    BL_ASSET(DataSO)
public:
    int landId = 0;                    // current land of the current continent
    int continent = 0;                 // current continent
    int version = 0;                   // save-data version; reset() keeps it
    std::int64_t firstLaunchTime = 0;
    std::int64_t initialPlayTime = 0;
    bool disableAds = false;
    bool disableHaptic = false;
    bool sound = false;

    // First-run values: everything 0 or false but sound (true); version unchanged.
    void reset() override;
};
BOOST_DESCRIBE_STRUCT(DataSO, (Tovik::BaseScriptableObject),
                      (landId, continent, version, firstLaunchTime, initialPlayTime, disableAds, disableHaptic, sound))
