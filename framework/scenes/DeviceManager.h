#pragma once
// Logs what the device is and drops the frame rate to 30 on device models named in its lists
// (the three lists act alike: a weak model gets 30 FPS). Nothing calls initialize() by itself.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

namespace Tovik {

class DeviceManager : public engine::Component {
    BL_COMPONENT(DeviceManager)
public:
    static constexpr int LOW_END_FRAME_RATE = 30;

    void initialize();
    void debugDeviceInfo();
    // Matches each list entry, lower-cased, as a substring of the lower-cased model or name.
    void setPerformanceAdaptation(const std::string& deviceModel, const std::string& deviceName);

    void setDeviceLists(std::vector<std::string> half, std::vector<std::string> quarter, std::vector<std::string> eighth);

    bool wantsFrameCallbacks() const override { return false; }

private:
    std::vector<std::string> _halfTextureQualityDeviceList;
    std::vector<std::string> _quarterTextureQualityDeviceList;
    std::vector<std::string> _eighthTextureQualityDeviceList;

    BOOST_DESCRIBE_CLASS(DeviceManager, (), (), (),
                         (_halfTextureQualityDeviceList, _quarterTextureQualityDeviceList, _eighthTextureQualityDeviceList))
};

}  // namespace Tovik
