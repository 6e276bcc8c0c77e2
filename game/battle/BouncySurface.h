#pragma once
// Test prop: a marker with a force setting; no behaviour.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

class BouncySurface : public engine::Component {
    BL_COMPONENT(BouncySurface)
public:
    float force() const { return _force; }
    bool wantsFrameCallbacks() const override { return false; }

private:
    float _force = 100.0f;

    BOOST_DESCRIBE_CLASS(BouncySurface, (engine::Component), (), (), (_force))
};
