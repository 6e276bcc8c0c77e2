#pragma once
// Turns its object forever about its own axes: _rotDirection degrees per second on each axis, times _speed.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <glm/vec3.hpp>

class InfinityRotate : public engine::Component {
    BL_COMPONENT(InfinityRotate)

public:
    void update() override;

    const glm::vec3& rotDirection() const { return _rotDirection; }
    void setRotDirection(const glm::vec3& degreesPerSecond) { _rotDirection = degreesPerSecond; }
    float speed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }

private:
    glm::vec3 _rotDirection{0.0f, 1.0f, 0.0f};
    float _speed = 1.0f;

    BOOST_DESCRIBE_CLASS(InfinityRotate, (engine::Component), (), (), (_rotDirection, _speed))
};
