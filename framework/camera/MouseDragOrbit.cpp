/*
 * Each frame, pointer movement becomes a pending turn, an immediate pan and a new scale. A
 * fraction of the pending turn is then applied and subtracted, so the rest carries over and fades
 * once the button is up.
 */
#include "framework/camera/MouseDragOrbit.h"

#include "framework/camera/CameraMath.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace Tovik {

namespace {
constexpr int RIGHT = 1;
constexpr int MIDDLE = 2;
const glm::vec3 NO_DRAG{0.0f};
}  // namespace

void MouseDragOrbit::awake() {
    _needRotateX = 0.0f;
    _needRotateY = 0.0f;
    _currentScale = 1.0f;
}

void MouseDragOrbit::update() {
    using engine::Input;
    const glm::vec3 mouse(Input::mousePosition(), 0.0f);
    // Recording the press position makes the first frame's delta zero, so the view doesn't jump
    // when a drag begins.
    if (Input::getMouseButtonDown(RIGHT)) _lastMousePositionRight = mouse;
    if (Input::getMouseButtonUp(RIGHT)) _lastMousePositionRight = NO_DRAG;
    if (Input::getMouseButtonDown(MIDDLE)) _lastMousePositionMid = mouse;
    if (Input::getMouseButtonUp(MIDDLE)) _lastMousePositionMid = NO_DRAG;

    engine::Transform& t = transform();
    if (Input::getMouseButton(RIGHT) && _lastMousePositionRight != NO_DRAG) {
        // Previous minus current: 10 pixels to the right at speed 0.3 adds -3 degrees.
        _needRotateX += (_lastMousePositionRight.x - mouse.x) * _rotateSpeedX;
        _needRotateY += (_lastMousePositionRight.y - mouse.y) * _rotateSpeedY;
        _lastMousePositionRight = mouse;
    }
    if (Input::getMouseButton(MIDDLE) && _lastMousePositionMid != NO_DRAG) {
        t.translate(t.up() * (_panSpeed * (_lastMousePositionMid.y - mouse.y)));
        t.translate(t.right() * (_panSpeed * (_lastMousePositionMid.x - mouse.x)));
        _lastMousePositionMid = mouse;
    }
    const float wheel = Input::mouseScrollDelta().y;
    // Only the wheel's sign counts, so a delta of 3 still adds a single _zoomSpeed.
    if (wheel > 0.0f) _currentScale += _zoomSpeed;
    else if (wheel < 0.0f) _currentScale -= _zoomSpeed;
    // Clamping the stored value discards overshoot: at the 2.0 limit, the first step back gives
    // 1.9 at once. std::clamp needs x <= y.
    _currentScale = std::clamp(_currentScale, _zoomClamp.x, _zoomClamp.y);

    // With 10 degrees pending and a lerp of 0.2, this frame turns 2 and leaves 8, the next turns
    // 1.6.
    const float stepX = _needRotateX * _rotateLerp;
    const float stepY = _needRotateY * _rotateLerp;
    glm::vec3 angles = CameraMath::yawPitchRollOf(t.rotation());
    angles.y += stepX;
    t.setRotation(CameraMath::fromYawPitchRoll(angles));
    // Read back so that the x turn builds on the y turn just set.
    angles = CameraMath::yawPitchRollOf(t.rotation());
    angles.x += stepY;
    t.setRotation(CameraMath::fromYawPitchRoll(angles));
    t.setLocalScale(glm::vec3(_currentScale));
    _needRotateX -= stepX;
    _needRotateY -= stepY;
}

}  // namespace Tovik
