#pragma once
// Names of the events a scene change sends through the dispatcher.
#include <string_view>

namespace Tovik {

struct SceneEvents {
    // float 0..1, to every listener: the load's progress as last polled, and 1 at completion.
    static constexpr std::string_view SCENE_LOADING_PROGRESS = "SceneLoadingProgress";
    // The scene operation, sent locally: only the scene manager's own handler hears it.
    static constexpr std::string_view SCENE_LOADING_COMPLETE = "SceneLoadingComplete";
};

}  // namespace Tovik
