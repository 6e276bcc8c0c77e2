#pragma once
// The game's follow camera, keyed by CameraType. Its per-frame update is empty, so it follows only
// when its update method is Fixed or Late.
#include "framework/camera/BaseCamera.h"
#include "framework/camera/CameraType.h"

#include <boost/describe/class.hpp>

namespace Tovik {

class MainCamera : public BaseCamera<CameraType> {
    BL_COMPONENT(MainCamera)
public:
    void start() override {}
    void update() override {}
    void onEnable() override {}
    void onDisable() override {}

private:
    BOOST_DESCRIBE_CLASS(MainCamera, (BaseCamera<CameraType>), (), (), ())
};

}  // namespace Tovik
