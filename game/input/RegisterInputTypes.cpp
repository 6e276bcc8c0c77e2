/*
 * Registers the joystick, its tutorial hint and the demo hand by type with the engine's content
 * registry.
 */
#include "game/input/RegisterInputTypes.h"

#include "game/input/CPIHand.h"
#include "game/input/JoystickTutorial.h"
#include "game/input/VirtualJoystick.h"

#include "engine/content/Register.h"

void registerInputTypes() {
    using engine::content::registerComponent;
    registerComponent<VirtualJoystick>();
    registerComponent<JoystickTutorial>();
    registerComponent<CPIHand>();
}
