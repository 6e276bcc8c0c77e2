#pragma once
// A short shake of the camera it sits on after a hard knock: an offset that decays to nothing in
// `_duration` seconds, laid over wherever the camera stands. The camera's own pose is never changed:
// each frame the last offset is taken off before the new one goes on, and a pose that someone else set
// in between (a camera flight) is taken as it is.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

class CameraShake : public engine::Component {
    BL_COMPONENT(CameraShake)
public:
    // Shakes the scene's camera shake, if there is one, by `strength` (0..1 of the largest shake);
    // a stronger kick restarts it, a weaker one while it shakes adds nothing.
    static void kick(float strength);
    void shake(float strength);

    bool isShaking() const { return _left > 0.0f; }
    glm::vec3 offset() const { return _offset; }
    float amplitude() const { return _amplitude; }
    float duration() const { return _duration; }

    void onDisable() override;
    void lateUpdate() override;

private:
    void takeOffsetOff();

    float _amplitude = 0.35f;  // world units at full strength
    float _duration = 0.25f;   // seconds
    float _frequency = 30.0f;  // swings per second
    float _strength = 0.0f;
    float _left = 0.0f;
    float _phase = 0.0f;
    glm::vec3 _offset{0.0f};
    glm::vec3 _shakenAt{0.0f};  // where the offset left the camera

    BOOST_DESCRIBE_CLASS(CameraShake, (engine::Component), (), (), (_amplitude, _duration, _frequency))
};
