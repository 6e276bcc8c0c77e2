#pragma once
// The world's input: polls the driver at the start of each frame and derives what Input reports
// (edges of buttons and keys, touch phases, the primary pointer).
//
// The primary pointer is mouse button 0 or the primary touch. A touch becomes primary when it begins
// while there is none; it stays primary until it ends, and the pointer follows it meanwhile.
#include "engine/core/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// One frame of derived input, as Input reads it.
struct InputFrame {
    std::array<bool, MOUSE_BUTTON_COUNT> held{};
    std::array<bool, MOUSE_BUTTON_COUNT> down{};
    std::array<bool, MOUSE_BUTTON_COUNT> up{};
    glm::vec2 pointerPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    std::vector<Touch> touches;
    std::bitset<KEY_CODE_COUNT> keys;
    std::bitset<KEY_CODE_COUNT> keysDown;
    std::bitset<KEY_CODE_COUNT> keysUp;
};

class InputModule : public EngineModule {
public:
    // The driver polled from the next frame on; null means no input. Shared so that whoever feeds it
    // (a test, the bot player) can keep talking to it.
    void setDriver(std::shared_ptr<InputDriver> driver) { _driver = std::move(driver); }
    const std::shared_ptr<InputDriver>& driver() const { return _driver; }

    void readInput() override;
    const InputFrame& frame() const { return _frame; }

    // The module of the current world, or null when there is no world or it has no input module.
    static const InputModule* ofCurrentWorld();

private:
    void deriveTouches(const RawInputState& raw);

    struct LiveTouch {
        int fingerId;
        glm::vec2 position;
    };

    std::shared_ptr<InputDriver> _driver;
    InputFrame _frame;
    std::vector<LiveTouch> _live;  // fingers down after the previous frame, in the order they began
    std::optional<int> _primaryFinger;
};

}  // namespace engine
