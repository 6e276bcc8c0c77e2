#pragma once
// The scene being shown or loaded, and the transition that covers its change.
#include "framework/scenes/ISceneTransition.h"

#include <memory>
#include <string>
#include <utility>

namespace Tovik {

struct ActiveScene {
    ActiveScene() = default;
    ActiveScene(std::string sceneName, std::shared_ptr<ISceneTransition> transition)
        : sceneName(std::move(sceneName)), transition(std::move(transition)) {}

    std::string sceneName;
    std::shared_ptr<ISceneTransition> transition;
};

}  // namespace Tovik
