#pragma once
// Keeps a map flag upright and turned towards the camera, about the vertical axis only, so its cloth reads
// full width from any place on the map instead of edge-on.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

class FlagFacing : public engine::Component {
    BL_COMPONENT(FlagFacing)
public:
    void lateUpdate() override;

    BOOST_DESCRIBE_CLASS(FlagFacing, (engine::Component), (), (), ())
};
