#pragma once
// Picks the main camera's field of view by the screen's shape, once at creation: tall phones (9:19 or
// narrower) get fov_IPhoneX, tablets (3:4 or wider) fov_IPad, the rest fov_1080.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

namespace Tovik {

class FOVController : public engine::Component {
    BL_COMPONENT(FOVController)
public:
    static constexpr float TALL_ASPECT = 9.0f / 19.0f;
    static constexpr float TABLET_ASPECT = 0.75f;

    float fov_IPad = 55.0f;
    float fov_1080 = 60.0f;
    float fov_IPhoneX = 65.0f;

    float currentFOV() const { return _currentFOV; }
    void setCurrentFOV(float value) { _currentFOV = value; }
    float defaultFOV() const { return fov_1080; }
    // The value for a screen of this width over height.
    float fovFor(float aspect) const;

    void awake() override { updateFov(); }
    void updateFov();
    bool wantsFrameCallbacks() const override { return false; }

private:
    float _currentFOV = 60.0f;

    BOOST_DESCRIBE_CLASS(FOVController, (engine::Component), (fov_IPad, fov_1080, fov_IPhoneX), (), ())
};

}  // namespace Tovik
