#include "game/gallery/RegisterGalleryTypes.h"

#include "game/gallery/GalleryNavigator.h"
#include "game/gallery/overview/GalleryIndex.h"

#include "engine/content/Register.h"

void registerGalleryTypes() {
    using engine::content::registerComponent;
    registerComponent<GalleryNavigator>();
    // Each scene's demo components, one line each, grouped by scene.
    registerComponent<GalleryIndex>();  // overview
}
