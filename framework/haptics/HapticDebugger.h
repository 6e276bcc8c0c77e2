#pragma once
// An optional debugging aid the haptic manager tells of each pulse. It keeps a texture and a list of
// records for drawing them; as it stands it is told and does nothing with it.
#include "framework/haptics/HapticFeedbackData.h"
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/core/Component.h"
#include "engine/image/Texture.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

namespace Tovik {

class HapticDebugger : public engine::Component {
    BL_COMPONENT(HapticDebugger)
public:
    void Feedback(HapticFeedbackType type);

    const std::shared_ptr<engine::Texture>& debugTexture() const { return _debugTexture; }
    const std::vector<HapticFeedbackData>& lastFeedbacks() const { return _lastFeedbacks; }

protected:
    void awake() override { _lastFeedbacks.clear(); }

private:
    std::shared_ptr<engine::Texture> _debugTexture;
    std::vector<HapticFeedbackData> _lastFeedbacks;

    BOOST_DESCRIBE_CLASS(HapticDebugger, (engine::Component), (), (), (_debugTexture))
};

}  // namespace Tovik
