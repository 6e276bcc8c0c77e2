/*
 * Holds the gallery's table and opens scenes from it. Lookup, messages, the build list and the
 * stepping order all derive from the one constant array, so a new row reaches them all. Opening
 * checks the name, loads and checks every scene definition, and only then changes the world.
 */
#include "game/gallery/GalleryScenes.h"

#include "engine/content/ContentLoader.h"

#include <array>
#include <stdexcept>

namespace {

// One row per scene, in the order N steps through them.
constexpr std::array SCENES{
    GalleryScene{"overview", "scenes/gallery/Overview.json", "the gallery's scenes and keys"},
    GalleryScene{"stage", "scenes/gallery/Stage.json", "a camera, a light, ground and a character: the start to copy"},
    GalleryScene{"jobs", "scenes/gallery/Jobs.json", "time-based jobs: one at level 2 and once per installation, one every 2 levels, run one at a time"},
    GalleryScene{"popups", "scenes/gallery/Popups.json", "two popups opened over each other; Escape (a phone's back) closes the top one, OK sends data back"},
    GalleryScene{"widgets", "scenes/gallery/Widgets.json", "a sprite animation, an image fitted to its sprite's shape, a flag beside a name of any length"},
    GalleryScene{"cameras", "scenes/gallery/Cameras.json",
                 "follow cameras on two boxes, blends between them, the orbit camera pushed and popped"},
    GalleryScene{"joystick", "scenes/gallery/Joystick.json", "drag anywhere: a floating stick moves the character; a hand shows how"},
    GalleryScene{"terrain", "scenes/gallery/Terrain.json", "a terrain raised from a height image, a ball rolling down its slopes"},
    GalleryScene{"helpers", "scenes/gallery/Helpers.json", "light flickers, endless rotation, a planar UV projection and a colour-coverage probe"},
};

}  // namespace

// The array has static storage, so the span, and the pointers findGalleryScene() returns, stay
// valid for the whole run.
std::span<const GalleryScene> galleryScenes() { return SCENES; }

const GalleryScene* findGalleryScene(std::string_view name) {
    for (const GalleryScene& scene : SCENES)
        if (scene.name == name) return &scene;
    return nullptr;
}

std::string galleryNames() {
    std::string names;
    // The separator is chosen while names is still empty for the first row, so the text starts
    // "overview, stage" with no leading comma.
    for (const GalleryScene& scene : SCENES) names += (names.empty() ? "" : ", ") + std::string(scene.name);
    return names;
}

std::vector<engine::SceneDefinition> galleryBuildList(engine::content::ContentLoader& content) {
    std::vector<std::string> paths{std::string(GALLERY_SHELL_PATH)};
    for (const GalleryScene& scene : SCENES) paths.emplace_back(scene.contentPath);
    std::vector<engine::SceneDefinition> list = content.loadScenes(paths);
    // The keys and the caption find a scene by its name, so a file named otherwise would be unreachable.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Entry 0 is the shell, so rows are shifted by one: i = 3 is Jobs.json, checked against
        // SCENES[2], "jobs". This relies on the definitions coming back in the order of paths.
        const std::string_view want = i == 0 ? GALLERY_SHELL_SCENE : SCENES[i - 1].name;
        if (list[i].name != want)
            throw std::invalid_argument("[GalleryScenes::galleryBuildList] " + paths[i] + " names its scene '" + list[i].name +
                                        "' but the gallery calls it '" + std::string(want) +
                                        "': make the file's \"name\" and its row in game/gallery/GalleryScenes.cpp agree.");
    }
    return list;
}

void openGalleryScene(engine::World& world, engine::content::ContentLoader& content, std::string_view name) {
    if (!findGalleryScene(name))
        throw std::invalid_argument("[GalleryScenes::openGalleryScene] There is no gallery scene '" + std::string(name) +
                                    "': give one of " + galleryNames() + ".");
    // The list is built before the world receives it, so a mismatched scene name throws with the
    // world's own list unchanged.
    world.setBuildList(galleryBuildList(content));
    // The shell goes first because it holds the scene manager and the navigator that the named
    // scene is stepped with.
    world.loadScene(std::string(GALLERY_SHELL_SCENE));
    world.loadScene(std::string(name));
}
