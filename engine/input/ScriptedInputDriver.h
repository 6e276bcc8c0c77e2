#pragma once
// Input from a timeline instead of a person: tests, and the simulator's bot player, which
// schedules what it does a frame ahead. Its states go through the InputModule like a window's.
//
// Frame 0 is the first frame the driver is polled; events of a frame take effect, in the order
// given, before that frame's input is read. States persist until changed (a pointer held down stays
// down). A press and a release on the same frame give both edges on that frame.
//
// Text form (the apps read it with --script FILE, through fromFile), one event per line; '#' starts a comment; blank lines are skipped; frames never go
// back; words are case-insensitive; coordinates are pixels from the bottom-left:
//   <frame> pointer down <x> <y>      primary mouse button pressed at (x, y)
//   <frame> pointer move <x> <y>
//   <frame> pointer up [<x> <y>]      released (after moving to x, y when given)
//   <frame> pointer click <x> <y>     down on this frame, up on the next
//   <frame> pointer drag <x0> <y0> <x1> <y1> <k>
//                                     down at (x0, y0), then k frames of even steps to (x1, y1),
//                                     up on the frame after the last step (frame + k + 1)
//   <frame> button <1|2> down|up      secondary (1) or middle (2) mouse button
//   <frame> touch <id> down <x> <y>   a finger touches; ids are whole numbers >= 0
//   <frame> touch <id> move <x> <y>
//   <frame> touch <id> up             lifted (needs at least one frame after its down)
//   <frame> touch <id> cancel         taken away by the system
//   <frame> touch <id> drag <x0> <y0> <x1> <y1> <k>   as pointer drag, with a finger
//   <frame> key down|up|press <Key>   press = down on this frame, up on the next; keys by name
//                                     (A, 7, Space, Escape, Return, UpArrow, F1, ... see KeyCode.h)
//   <frame> scroll <dx> <dy>          wheel movement on that frame only
// Example: a drag from (100, 200) to (300, 260) released on frame 30, then F1:
//   10 pointer down 100 200
//   20 pointer move 300 260
//   30 pointer up
//   40 key press F1
// The same drag moving smoothly over 20 frames: "10 pointer drag 100 200 300 260 20" (up on 31).
// A mistake throws "[ScriptedInputDriver::fromText] <source>:<line>: <what>": a malformed line,
// frames out of order, or an event that does not fit the state (releasing what is not pressed or
// what a click or drag releases itself, pressing what is held, moving a finger that is not down).
#include "engine/input/InputDriver.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ScriptedInputDriver : public InputDriver {
public:
    static std::shared_ptr<ScriptedInputDriver> fromText(std::string_view text, std::string_view source = "input script");
    static std::shared_ptr<ScriptedInputDriver> fromFile(const std::string& path);

    // Bounds that keep a timeline's arithmetic and memory sane: no frame beyond MAX_FRAME (some 580 years
    // at 60 frames a second, so frame + steps never wraps), no drag longer than MAX_DRAG_FRAMES (ten minutes).
    static constexpr std::uint64_t MAX_FRAME = std::uint64_t{1} << 40;
    static constexpr int MAX_DRAG_FRAMES = 36000;

    // Scheduling in code. A frame already polled throws; several events on one frame keep their order.
    void pointerDown(std::uint64_t frame, const glm::vec2& position);
    void pointerMove(std::uint64_t frame, const glm::vec2& position);
    void pointerUp(std::uint64_t frame);
    void click(std::uint64_t frame, const glm::vec2& position);  // down on frame, up on frame + 1
    void buttonDown(std::uint64_t frame, int button);             // 0 primary, 1 secondary, 2 middle
    void buttonUp(std::uint64_t frame, int button);
    void touchDown(std::uint64_t frame, int fingerId, const glm::vec2& position);
    void touchMove(std::uint64_t frame, int fingerId, const glm::vec2& position);
    void touchUp(std::uint64_t frame, int fingerId);
    void touchCancel(std::uint64_t frame, int fingerId);
    void keyDown(std::uint64_t frame, KeyCode key);
    void keyUp(std::uint64_t frame, KeyCode key);
    void keyPress(std::uint64_t frame, KeyCode key);  // down on frame, up on frame + 1
    void scroll(std::uint64_t frame, const glm::vec2& delta);
    // A press at `from` on `frame`, `moveFrames` (>= 0) frames of even steps reaching `to` on
    // frame + moveFrames, and the release on the frame after; returns the release frame. The bot
    // player appends these as it goes: drag(nextFrame(), ...).
    std::uint64_t drag(std::uint64_t frame, const glm::vec2& from, const glm::vec2& to, int moveFrames);
    std::uint64_t touchDrag(std::uint64_t frame, int fingerId, const glm::vec2& from, const glm::vec2& to, int moveFrames);

    std::uint64_t nextFrame() const { return _frame; }  // the frame the next poll reads
    bool finished() const { return _events.empty(); }
    // The last frame that has an event, played or not; 0 when there are none.
    std::uint64_t lastEventFrame() const { return _lastEventFrame; }
    // Events scheduled and not yet played. A played event is dropped, so a bot that schedules as it goes
    // holds only what lies ahead, however long it plays.
    std::size_t heldEvents() const { return _events.size(); }

    RawInputState poll() override;

private:
    enum class Kind { ButtonDown, ButtonUp, PointerMove, TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Scroll };
    struct Event {
        std::uint64_t frame = 0;
        Kind kind = Kind::PointerMove;
        int id = 0;  // button or finger
        KeyCode key = KeyCode::None;
        glm::vec2 value{0.0f};
    };
    void schedule(const char* method, Event event);
    void apply(const Event& event);

    std::deque<Event> _events;  // not yet played: by frame, then in the order scheduled
    std::uint64_t _lastEventFrame = 0;
    std::uint64_t _frame = 0;

    RawInputState _state;
    std::array<bool, MOUSE_BUTTON_COUNT> _pressedThisFrame{};
    std::array<bool, MOUSE_BUTTON_COUNT> _releasedThisFrame{};
    std::bitset<KEY_CODE_COUNT> _keysPressedThisFrame;
    std::bitset<KEY_CODE_COUNT> _keysReleasedThisFrame;
};

}  // namespace engine
