/*
 * The text is built in one pass over galleryScenes() and set once, in awake, with line breaks
 * between entries and none at the end. A missing Text throws at once.
 */
#include "game/gallery/overview/GalleryIndex.h"

#include "game/gallery/GalleryScenes.h"

#include <stdexcept>

std::string GalleryIndex::listing() {
    std::string text;
    for (const GalleryScene& scene : galleryScenes())
        text += (text.empty() ? "" : "\n") + std::string(scene.name) + ": " + std::string(scene.description);
    return text;
}

void GalleryIndex::awake() {
    engine::Text* list = _list.get();
    if (!list) throw std::invalid_argument("[GalleryIndex::awake] _list is not set: point it at the Text that shows the scenes.");
    list->setText(listing());
}
