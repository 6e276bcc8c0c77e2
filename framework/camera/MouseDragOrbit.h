#pragma once
// Desktop view control of its object: a right-button drag turns it (about y, then x) and keeps turning
// for a few frames after, a middle-button drag pans it along its own up and right, and the wheel scales
// it within _zoomClamp (put it on the pivot of a camera rig: a larger pivot holds the camera farther).
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Tovik {

class MouseDragOrbit : public engine::Component {
    BL_COMPONENT(MouseDragOrbit)
public:
    void setSpeeds(float rotateX, float rotateY, float zoom, float pan) {
        _rotateSpeedX = rotateX;
        _rotateSpeedY = rotateY;
        _zoomSpeed = zoom;
        _panSpeed = pan;
    }
    void setZoomClamp(const glm::vec2& clamp) { _zoomClamp = clamp; }
    void setRotateLerp(float fraction) { _rotateLerp = fraction; }
    glm::vec2 pendingRotation() const { return {_needRotateX, _needRotateY}; }
    float currentScale() const { return _currentScale; }

    void awake() override;
    void update() override;

private:
    float _rotateSpeedX = 0.3f;  // degrees per pixel
    float _rotateSpeedY = 0.3f;
    float _zoomSpeed = 0.1f;  // scale per wheel notch
    float _panSpeed = 0.01f;  // units per pixel
    glm::vec2 _zoomClamp{0.5f, 2.0f};
    float _rotateLerp = 0.2f;  // fraction of the pending rotation applied per frame

    glm::vec3 _lastMousePositionRight{0.0f};  // zero: no drag under way
    glm::vec3 _lastMousePositionMid{0.0f};
    float _needRotateX = 0.0f;
    float _needRotateY = 0.0f;
    float _currentScale = 1.0f;

    BOOST_DESCRIBE_CLASS(MouseDragOrbit, (engine::Component), (), (),
                         (_rotateSpeedX, _rotateSpeedY, _zoomSpeed, _panSpeed, _zoomClamp, _rotateLerp))
};

}  // namespace Tovik
