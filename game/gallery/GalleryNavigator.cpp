/*
 * Turns two keys into scene changes and keeps a caption in step with the active scene. Both look
 * the active scene's name up in the gallery table each time, so no row index is stored that could
 * go stale. In a scene outside the table the keys do nothing and the caption shows the bare name.
 */
#include "game/gallery/GalleryNavigator.h"

#include "game/gallery/GalleryScenes.h"

#include "framework/scenes/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

// The row index of the active scene, or -1.
int activeRow() {
    const std::string active = engine::World::current().activeScene().name();
    const auto scenes = galleryScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == active) return static_cast<int>(i);
    return -1;
}

}  // namespace

void GalleryNavigator::awake() { engine::dontDestroyOnLoad(gameObject()); }

void GalleryNavigator::update() {
    if (engine::Input::getKeyDown(NEXT_KEY)) step(1);
    else if (engine::Input::getKeyDown(PREVIOUS_KEY)) step(-1);
    showCaption();
}

bool GalleryNavigator::step(int step) {
    Tovik::SceneManager* manager = Tovik::SceneManager::instance();
    const int row = activeRow();
    // A key held through a change would otherwise be refused and logged by the manager each time.
    if (!manager || manager->busy() || row < 0) return false;
    const int count = static_cast<int>(galleryScenes().size());
    // Adding count before the second % keeps a step back from row 0 in range: with 9 rows, (0 - 1)
    // % 9 is -1, and -1 + 9 gives row 8.
    const int next = ((row + step) % count + count) % count;
    manager->pushScene(std::string(galleryScenes()[static_cast<std::size_t>(next)].name));
    return true;
}

void GalleryNavigator::showCaption() {
    const std::string active = engine::World::current().activeScene().name();
    // Runs every frame, but the texts are written only when the name changes.
    if (active == _shown) return;
    _shown = active;
    const int row = activeRow();
    const auto scenes = galleryScenes();
    if (engine::Text* title = _title.get())
        title->setText(row < 0 ? active
                               : active + "  " + std::to_string(row + 1) + "/" + std::to_string(scenes.size()));
    if (engine::Text* description = _description.get())
        description->setText(row < 0 ? std::string() : std::string(scenes[static_cast<std::size_t>(row)].description));
}
