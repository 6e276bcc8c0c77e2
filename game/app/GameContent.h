#pragma once
// What every run of the game needs before its first scene, whether it has a window or not: every type
// the content may name, and the build list read from the content folder.
//
//   registerGameTypes();
//   engine::content::ContentLoader content(engine::ContentDirectory::forThisProgram(contentOption));
//   world.setBuildList(gameBuildList(content));
//   world.loadScene(0);
#include "engine/core/World.h"

#include <stdexcept>
#include <vector>

namespace engine::content {
class ContentLoader;
}

// Registers the engine's, the framework's and the game's components and assets; safe to call again.
void registerGameTypes();

// The scenes of the build in order, index 0 being the game scene.
std::vector<engine::SceneDefinition> gameBuildList(engine::content::ContentLoader& content);

// A game scene that cannot keep the progress (its save store refused its list of records) is no game to
// play: the apps stop with this message rather than play on and lose every battle's progress.
struct GameStartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws GameStartupError when the loaded game scene's store did not start; call after loading it.
void checkGameStartup();
