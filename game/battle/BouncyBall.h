#pragma once
// Test prop: the Space key kicks its body sideways by a random amount.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

class BouncyBall : public engine::Component {
    BL_COMPONENT(BouncyBall)
public:
    float force() const { return _force; }
    void setForce(float force) { _force = force; }
    void update() override;

private:
    float _force = 100.0f;

    BOOST_DESCRIBE_CLASS(BouncyBall, (engine::Component), (), (), (_force))
};
