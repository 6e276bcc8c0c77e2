#pragma once
// The gallery: small scenes that each show one service of the framework or the game, opened with
// `borderline --scene NAME` and stepped through with N (next) and P (previous).
//
// A scene is one row of the table in GalleryScenes.cpp plus its JSON file under
// content/scenes/gallery/ (and, when it needs them, demo components in game/gallery/<scene>/,
// registered in registerGalleryTypes()). See docs/recipes/add-a-gallery-scene.md.
#include "engine/core/World.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {
class ContentLoader;
}

struct GalleryScene {
    std::string_view name;         // the scene's "name" in its file, and the word --scene takes
    std::string_view contentPath;  // under content/
    std::string_view description;  // one line: what a person sees it do
};

// The rows in the order N steps through them.
std::span<const GalleryScene> galleryScenes();
// The row of that name, or null.
const GalleryScene* findGalleryScene(std::string_view name);
// "a, b, c": the names, for messages.
std::string galleryNames();

// The scene that holds what the gallery keeps across its scene changes: the dispatcher, the scene
// manager with its loading screen, and the caption with the keys.
inline constexpr std::string_view GALLERY_SHELL_SCENE = "GalleryShell";
inline constexpr std::string_view GALLERY_SHELL_PATH = "scenes/gallery/Shell.json";

// The shell first, then every row's scene. Throws when a file's scene name differs from its row's.
std::vector<engine::SceneDefinition> galleryBuildList(engine::content::ContentLoader& content);
// Sets the gallery's build list on the world, loads the shell and then the named scene; throws
// std::invalid_argument for a name that is not in the table.
void openGalleryScene(engine::World& world, engine::content::ContentLoader& content, std::string_view name);
