#pragma once
// Makes a light flicker like a flame: a point wanders at random inside the unit sphere and drives
// the light's intensity (x), its range (y) and a small sway of the object (all three axes).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

#include <boost/describe/class.hpp>

#include <glm/vec3.hpp>

class LightFlicker2 : public engine::Component {
    BL_COMPONENT(LightFlicker2)

public:
    static constexpr float TARGET_REACHED = 0.1f;  // closer than this picks the next target
    static constexpr float MIN_SPEED = 10.0f;      // random speed range, times `speed`
    static constexpr float MAX_SPEED = 40.0f;

    // Takes the light on this object (throws without one) and remembers where things start.
    void start() override;
    void update() override;

    float amountIntensity = 3.0f;
    float amountRange = 0.6f;
    float amountPos = 0.3f;
    float speed = 1.0f;

    const glm::vec3& current() const { return _current; }
    const glm::vec3& target() const { return _target; }
    float randomSpeed() const { return _randomSpeed; }
    float startIntensity() const { return _startIntensity; }
    float startRange() const { return _startRange; }
    const glm::vec3& startPosition() const { return _startPosition; }

private:
    void pickTarget();

    engine::Ref<engine::Light> _light;
    float _startIntensity = 0.0f;
    float _startRange = 0.0f;
    glm::vec3 _startPosition{0.0f};
    glm::vec3 _current{0.0f};
    glm::vec3 _target{0.0f};
    float _randomSpeed = 0.0f;

    BOOST_DESCRIBE_CLASS(LightFlicker2, (engine::Component), (amountIntensity, amountRange, amountPos, speed), (), ())
};
