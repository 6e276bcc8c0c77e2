#pragma once
// Where input comes from: a window (SDL), a script (tests, the simulator's bot player), or nothing.
// A driver reports raw levels once per frame; the InputModule turns them into edges and phases, so
// every driver goes through the same path.
#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <array>
#include <bitset>
#include <vector>

namespace engine {

inline constexpr int MOUSE_BUTTON_COUNT = 3;

struct RawTouch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    bool canceled = false;     // the system took the touch away; reported once, then left out
};

struct RawInputState {
    glm::vec2 mousePosition{0.0f};                         // pixels, origin bottom-left
    std::array<bool, MOUSE_BUTTON_COUNT> mouseButtons{};   // held at the moment of polling
    // Both pressed and released since the previous poll (in either order): edges a level alone
    // cannot show, such as a click quicker than a frame.
    std::array<bool, MOUSE_BUTTON_COUNT> mouseButtonTaps{};
    glm::vec2 scrollDelta{0.0f};                           // since the previous poll
    std::vector<RawTouch> touches;                         // fingers on the screen now
    std::bitset<KEY_CODE_COUNT> keys;                      // held, indexed by KeyCode
    std::bitset<KEY_CODE_COUNT> keyTaps;                   // pressed and released since the previous poll, either order
};

class InputDriver {
public:
    virtual ~InputDriver() = default;
    // Called once per frame, at the start of the frame.
    virtual RawInputState poll() = 0;
};

}  // namespace engine
