#pragma once
// The framework's own event names; each value equals its name (the first one's spelling included).
#include <string_view>

namespace Tovik {

struct TovikConstants {
    struct Events {
        static constexpr std::string_view SETTINGS_SOUND_STATE_CHANED = "SETTINGS_SOUND_STATE_CHANED";  // bool
        static constexpr std::string_view ON_JOB_SCENE_CHANGE = "ON_JOB_SCENE_CHANGE";  // TimeBasedActionManager::JobScene
    };
};

}  // namespace Tovik
