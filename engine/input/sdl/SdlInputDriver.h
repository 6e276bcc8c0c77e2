#pragma once
// Input from the SDL window: the left mouse button (and the others), the pointer position, the
// wheel, touches with their ids, and keys. It also takes the window's own events each frame:
// a resize updates Screen (cameras and canvases follow it), closing the window asks for quit.
// Touches SDL turns into mouse events are left out, so a finger is a touch only; the InputModule
// makes the first touch the primary pointer.
// With a script, the window events are still handled but the input comes from the script.
#include "engine/input/InputDriver.h"

#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class SdlInputDriver : public InputDriver {
public:
    // SDL's video must be up (a GlWindow exists) while the driver is polled.
    explicit SdlInputDriver(std::shared_ptr<InputDriver> script = nullptr);

    RawInputState poll() override;

    bool quitRequested() const { return _quit; }
    bool resizedSinceLastPoll() const { return _resized; }

private:
    glm::vec2 toScreen(float windowX, float windowY) const;  // window points to drawable pixels, y up
    int fingerIndex(std::int64_t fingerId);

    std::shared_ptr<InputDriver> _script;
    RawInputState _state;
    std::array<bool, MOUSE_BUTTON_COUNT> _pressed{}, _released{};
    std::bitset<KEY_CODE_COUNT> _keysPressed, _keysReleased;
    std::map<std::int64_t, int> _fingerIds;  // SDL's finger ids to small stable ones
    std::map<int, RawTouch> _touches;
    bool _quit = false;
    bool _resized = false;
};

}  // namespace engine
