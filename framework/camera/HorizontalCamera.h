#pragma once
// Keeps the horizontal field of view (and the orthographic width) of its object's camera fixed as the
// aspect ratio changes, by setting the vertical field of view and orthographic size from it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

namespace Tovik {

class HorizontalCamera : public engine::Component {
    BL_COMPONENT(HorizontalCamera)
public:
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size);
    void setFovMinMax(const glm::vec2& bounds) { _fovMinMax = bounds; }
    float lastAspect() const { return _lastAspect; }

    // The vertical field of view that shows `horizontalDegrees` across at `aspect`, in degrees.
    static float verticalFov(float horizontalDegrees, float aspect);

    void onEnable() override { refreshCamera(); }
    void update() override;
    void adjustCamera(float aspect);

private:
    void refreshCamera();

    float m_fieldOfView = 60.0f;      // horizontal, degrees
    float m_orthographicSize = 5.0f;  // half-height at aspect 1
    glm::vec2 _fovMinMax{0.0f, 180.0f};
    engine::Ref<engine::Camera> m_camera;
    float _lastAspect = 0.0f;

    BOOST_DESCRIBE_CLASS(HorizontalCamera, (engine::Component), (), (), (m_fieldOfView, m_orthographicSize, _fovMinMax))
};

}  // namespace Tovik
