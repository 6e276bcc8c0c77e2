/*
 * Turns the screen's width over height into one of three fields of view and sets it on the main
 * camera.
 */
#include "framework/camera/FOVController.h"

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <stdexcept>

namespace Tovik {

float FOVController::fovFor(float aspect) const {
    if (aspect <= TALL_ASPECT) return fov_IPhoneX;
    if (aspect >= TABLET_ASPECT) return fov_IPad;
    return fov_1080;
}

void FOVController::updateFov() {
    const int height = engine::Screen::height();
    // A height of zero counts as aspect 1, which selects fov_IPad; 1080 by 1920 gives 0.5625 and
    // so fov_1080.
    const float aspect = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 1.0f;
    const float value = fovFor(aspect);
    engine::Camera* main = engine::Camera::main();
    if (!main)
        throw std::logic_error("[FOVController::updateFov] There is no main camera to set the field of view on; tag an "
                               "enabled camera 'MainCamera'.");
    _currentFOV = value;
    main->setFieldOfView(value);
}

}  // namespace Tovik
