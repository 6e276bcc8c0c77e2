/*
 * Derives the camera's vertical settings from the horizontal ones, on enabling, when a setter
 * changes a value, and when update sees a new aspect.
 */
#include "framework/camera/HorizontalCamera.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tovik {

// Halving the angle gives a right triangle whose side scales with the aspect: 90 degrees across at
// aspect 2 is 2 * atan(1 / 2), about 53.1 degrees.
float HorizontalCamera::verticalFov(float horizontalDegrees, float aspect) {
    return 2.0f * std::atan(std::tan(horizontalDegrees * engine::Mathf::DEG2RAD / 2.0f) / aspect) * engine::Mathf::RAD2DEG;
}

void HorizontalCamera::setFieldOfView(float degrees) {
    if (degrees == m_fieldOfView) return;
    m_fieldOfView = degrees;
    refreshCamera();
}

void HorizontalCamera::setOrthographicSize(float size) {
    if (size == m_orthographicSize) return;
    m_orthographicSize = size;
    refreshCamera();
}

void HorizontalCamera::refreshCamera() {
    if (!m_camera) m_camera = getComponent<engine::Camera>();
    if (!m_camera)
        throw std::logic_error("[HorizontalCamera::RefreshCamera] '" + gameObject().name() +
                               "' has no Camera; put the HorizontalCamera beside a Camera.");
    adjustCamera(m_camera->aspect());
}

void HorizontalCamera::update() {
    engine::Camera* camera = m_camera.get();
    // adjustCamera records the aspect, so frames with an unchanged one cost only this comparison.
    if (camera && camera->aspect() != _lastAspect) adjustCamera(camera->aspect());
}

void HorizontalCamera::adjustCamera(float aspect) {
    _lastAspect = aspect;
    engine::Camera* camera = m_camera.get();
    if (!camera) return;
    camera->setFieldOfView(std::clamp(verticalFov(m_fieldOfView, aspect), _fovMinMax.x, _fovMinMax.y));
    // Size 5 at aspect 2 becomes 2.5, which keeps the half-width at 5.
    camera->setOrthographicSize(m_orthographicSize / aspect);
}

}  // namespace Tovik
