#pragma once
// The joystick scene's player: while the stick is pushed, the runner moves on the ground in the
// stick's direction (screen up is away from the camera) and its character turns to face the way it
// goes; the hint is shown when the scene starts.
#include "game/input/JoystickTutorial.h"
#include "game/input/VirtualJoystick.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <boost/describe/class.hpp>

class JoystickDemo : public engine::Component {
    BL_COMPONENT(JoystickDemo)
public:
    // The velocity the runner gets for a direction read from the stick.
    glm::vec3 velocityFor(const VirtualJoystick& stick) const;

    VirtualJoystick* joystick() const { return _joystick.get(); }

protected:
    void start() override;
    void update() override;

private:
    engine::Ref<VirtualJoystick> _joystick;
    engine::Ref<JoystickTutorial> _tutorial;
    engine::Ref<engine::Rigidbody> _runner;  // moved by its velocity, so the character's run animation plays
    engine::Ref<engine::Transform> _character;  // turned to face the way it runs
    float _speed = 12.0f;                       // units a second
    float _bounds = 9.0f;                       // half the side of the square it stays in

    BOOST_DESCRIBE_CLASS(JoystickDemo, (engine::Component), (), (),
                         (_joystick, _tutorial, _runner, _character, _speed, _bounds))
};
