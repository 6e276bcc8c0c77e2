#pragma once
// Where sound is heard from: its object's position and orientation. One is enough; with none the
// module listens from the main camera (Camera::main()), and with none of those from the origin.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

namespace engine {

class AudioListener : public Component {
    BL_COMPONENT(AudioListener)

public:
    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    BOOST_DESCRIBE_CLASS(AudioListener, (Component), (), (), ())
};

}  // namespace engine
