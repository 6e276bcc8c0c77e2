/*
 * Answers input queries from the frame that the current world's InputModule derived, or from an
 * empty frame when there is no such module. Each query looks the frame up again and nothing is
 * cached here, so the answers follow whichever world is current.
 */
#include "engine/input/Input.h"

#include "engine/input/InputModule.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

const InputFrame& currentFrame() {
    // Static, so the returned reference outlives the call.
    static const InputFrame none;
    const InputModule* module = InputModule::ofCurrentWorld();
    return module ? module->frame() : none;
}

// Throws for a bad button even when there is no world, so a wrong index does not pass as "not
// pressed".
int checkedButton(int button, const char* method) {
    if (button < 0 || button >= MOUSE_BUTTON_COUNT)
        throw std::out_of_range(std::string("[Input::") + method + "] Mouse button " + std::to_string(button) +
                                " does not exist; use 0 (primary), 1 (secondary) or 2 (middle).");
    return button;
}

// Index 0 stands for None and for any value outside the enum, such as Count; the key queries test
// for it first and answer false without reading a bit.
std::size_t keyIndex(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i > 0 && i < KEY_CODE_COUNT) ? static_cast<std::size_t>(i) : 0;  // None reads as never pressed
}

}  // namespace

bool Input::getMouseButtonDown(int button) { return currentFrame().down[checkedButton(button, "getMouseButtonDown")]; }
bool Input::getMouseButton(int button) { return currentFrame().held[checkedButton(button, "getMouseButton")]; }
bool Input::getMouseButtonUp(int button) { return currentFrame().up[checkedButton(button, "getMouseButtonUp")]; }
glm::vec2 Input::mousePosition() { return currentFrame().pointerPosition; }
glm::vec2 Input::mouseScrollDelta() { return currentFrame().scrollDelta; }

int Input::touchCount() { return static_cast<int>(currentFrame().touches.size()); }

Touch Input::getTouch(int index) {
    const auto& touches = currentFrame().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("[Input::getTouch] Touch " + std::to_string(index) + " does not exist; there are " +
                                std::to_string(touches.size()) + " this frame (check Input::touchCount()).");
    return touches[static_cast<std::size_t>(index)];
}

bool Input::getKey(KeyCode key) { return keyIndex(key) && currentFrame().keys[keyIndex(key)]; }
bool Input::getKeyDown(KeyCode key) { return keyIndex(key) && currentFrame().keysDown[keyIndex(key)]; }
bool Input::getKeyUp(KeyCode key) { return keyIndex(key) && currentFrame().keysUp[keyIndex(key)]; }

// A primary touch counts too, because the module reports it as button 0 held.
bool Input::anyKey() {
    const InputFrame& f = currentFrame();
    return f.keys.any() || f.held[0] || f.held[1] || f.held[2];
}

bool Input::anyKeyDown() {
    const InputFrame& f = currentFrame();
    return f.keysDown.any() || f.down[0] || f.down[1] || f.down[2];
}

}  // namespace engine
