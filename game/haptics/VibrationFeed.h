#pragma once
// What the modelled phone's motor played since the last look, for the desktop apps that show, log or
// mirror it. Each take also drops the phone's record of bridge calls, so a long run keeps no history;
// only the apps use it, never alongside a test that reads that record.
#include "engine/platform/AndroidDevice.h"

#include <vector>

class VibrationFeed {
public:
    VibrationFeed() = delete;
    static std::vector<engine::android::Vibration> take();
};
