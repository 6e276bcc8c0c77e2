/*
 * Registers the navigator and the demo components of the gallery scenes, so that the scenes'
 * content files can name them. A component added to a demo needs its header included above and a
 * line in its scene's group.
 */
#include "game/gallery/RegisterGalleryTypes.h"

#include "game/gallery/GalleryNavigator.h"
#include "game/gallery/helpers/CoverageProbe.h"
#include "game/gallery/helpers/FlickerBulb.h"
#include "game/gallery/helpers/ProjectedChecker.h"
#include "game/gallery/cameras/CameraTour.h"
#include "game/gallery/cameras/GalleryCameras.h"
#include "game/gallery/joystick/DrawnSprite.h"
#include "game/gallery/joystick/JoystickDemo.h"
#include "game/gallery/overview/GalleryIndex.h"
#include "game/gallery/terrain/TerrainShowcase.h"
#include "game/gallery/jobs/JobsDemo.h"
#include "game/gallery/joystick/DrawnSprite.h"
#include "game/gallery/joystick/JoystickDemo.h"
#include "game/gallery/overview/GalleryIndex.h"
#include "game/gallery/popups/GalleryPopup.h"
#include "game/gallery/popups/PopupsDemo.h"
#include "game/gallery/widgets/WidgetsDemo.h"

#include "engine/content/Register.h"

void registerGalleryTypes() {
    using engine::content::registerComponent;
    // Belongs to the shell scene, not to a row of the table, so it stands outside the groups.
    registerComponent<GalleryNavigator>();
    // Each scene's demo components, one line each, grouped by scene.
    registerComponent<GalleryIndex>();  // overview
    registerComponent<JobsDemo>();      // jobs
    registerComponent<GalleryPopup>();  // popups
    registerComponent<PopupsDemo>();
    registerComponent<WidgetsDemo>();   // widgets
    registerComponent<JoystickDemo>();  // joystick
    registerComponent<DrawnSprite>();
    registerComponent<TerrainShowcase>();  // terrain
    registerComponent<FlickerBulb>();  // helpers
    registerComponent<ProjectedChecker>();  // helpers
    registerComponent<CoverageProbe>();  // helpers
    // cameras
    registerComponent<GalleryCamera>();
    // Comes from GalleryCameras.h together with GalleryCamera.
    registerComponent<GalleryCameraManager>();
    registerComponent<CameraTour>();
    // Declared in CameraTour.h beside CameraTour, so it has no include of its own.
    registerComponent<TargetWander>();
}
