/*
 * Registers the camera components with the content registry, once per process however often it is
 * called.
 */
#include "framework/camera/RegisterCameraTypes.h"

#include "framework/camera/FOVController.h"
#include "framework/camera/HorizontalCamera.h"
#include "framework/camera/MainCamera.h"
#include "framework/camera/MouseDragOrbit.h"
#include "framework/camera/SmoothFollow.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerCameraTypes() {
    // The initializer runs on the first call and concurrent callers wait for it; if a registration
    // throws, the next call starts the list again.
    static const bool registered = [] {
        engine::content::registerComponent<MainCamera>();
        engine::content::registerComponent<FOVController>();
        engine::content::registerComponent<HorizontalCamera>();
        engine::content::registerComponent<MouseDragOrbit>();
        engine::content::registerComponent<SmoothFollow>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
