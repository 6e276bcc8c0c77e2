/*
 * Plays a timeline of input events as if a device produced them. The scheduling calls and fromText
 * put events into _events, sorted by frame; poll applies those due to _state, a picture of what is
 * held and where, and returns a copy from which the InputModule derives edges. _frame is the next
 * frame to be read, so scheduling has to stay ahead of poll. fromText adds a second layer: a
 * Checker follows the state the script has reached and rejects lines that do not fit, which the
 * direct scheduling calls do not do.
 */
#include "engine/input/ScriptedInputDriver.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- scheduling

void ScriptedInputDriver::schedule(const char* method, Event event) {
    // A drag may start on MAX_FRAME, move for MAX_DRAG_FRAMES and release one frame later, so
    // events may lie that far past the limit. The message names MAX_FRAME, the limit for a
    // starting frame.
    if (event.frame > MAX_FRAME + static_cast<std::uint64_t>(MAX_DRAG_FRAMES) + 1)
        throw std::invalid_argument(std::string("[ScriptedInputDriver::") + method + "] Frame " + std::to_string(event.frame) +
                                    " is beyond the last frame a timeline may use (" + std::to_string(MAX_FRAME) + ").");
    // poll raises _frame past what it has read, so an event at a smaller frame would play late;
    // the frame equal to _frame is still open.
    if (event.frame < _frame)
        throw std::invalid_argument(std::string("[ScriptedInputDriver::") + method + "] Frame " + std::to_string(event.frame) +
                                    " has already been read; the next frame is " + std::to_string(_frame) + ".");
    // After every event of the same or an earlier frame: same-frame events keep their order.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.frame,
                               [](std::uint64_t frame, const Event& e) { return frame < e.frame; });
    // With events at frames 3, 5, 5 and 8, a new one for 5 goes in before the 8. Order matters
    // within a frame, since the later event decides the final level.
    _events.insert(at, event);
    _lastEventFrame = std::max(_lastEventFrame, event.frame);
}

void ScriptedInputDriver::pointerDown(std::uint64_t frame, const glm::vec2& position) {
    // The move and the press share a frame, so the poll that reports the button also reports its
    // position.
    schedule("pointerDown", {frame, Kind::PointerMove, 0, KeyCode::None, position});
    schedule("pointerDown", {frame, Kind::ButtonDown, 0, KeyCode::None, {}});
}
void ScriptedInputDriver::pointerMove(std::uint64_t frame, const glm::vec2& position) {
    schedule("pointerMove", {frame, Kind::PointerMove, 0, KeyCode::None, position});
}
void ScriptedInputDriver::pointerUp(std::uint64_t frame) { schedule("pointerUp", {frame, Kind::ButtonUp, 0, KeyCode::None, {}}); }
void ScriptedInputDriver::click(std::uint64_t frame, const glm::vec2& position) {
    pointerDown(frame, position);
    // The release comes a frame later, so button 0 is seen held on one frame and up on the next.
    // Scheduling the press first also refuses a frame far out of range before 1 is added to it.
    schedule("click", {frame + 1, Kind::ButtonUp, 0, KeyCode::None, {}});
}

void ScriptedInputDriver::buttonDown(std::uint64_t frame, int button) {
    // The button becomes an array index in apply, so it is checked here, before it enters the
    // queue.
    if (button < 0 || button >= MOUSE_BUTTON_COUNT)
        throw std::out_of_range("[ScriptedInputDriver::buttonDown] Mouse button " + std::to_string(button) + " does not exist; use 0, 1 or 2.");
    schedule("buttonDown", {frame, Kind::ButtonDown, button, KeyCode::None, {}});
}
void ScriptedInputDriver::buttonUp(std::uint64_t frame, int button) {
    if (button < 0 || button >= MOUSE_BUTTON_COUNT)
        throw std::out_of_range("[ScriptedInputDriver::buttonUp] Mouse button " + std::to_string(button) + " does not exist; use 0, 1 or 2.");
    schedule("buttonUp", {frame, Kind::ButtonUp, button, KeyCode::None, {}});
}

void ScriptedInputDriver::touchDown(std::uint64_t frame, int fingerId, const glm::vec2& position) {
    schedule("touchDown", {frame, Kind::TouchDown, fingerId, KeyCode::None, position});
}
void ScriptedInputDriver::touchMove(std::uint64_t frame, int fingerId, const glm::vec2& position) {
    schedule("touchMove", {frame, Kind::TouchMove, fingerId, KeyCode::None, position});
}
void ScriptedInputDriver::touchUp(std::uint64_t frame, int fingerId) { schedule("touchUp", {frame, Kind::TouchUp, fingerId, KeyCode::None, {}}); }
void ScriptedInputDriver::touchCancel(std::uint64_t frame, int fingerId) {
    schedule("touchCancel", {frame, Kind::TouchCancel, fingerId, KeyCode::None, {}});
}

void ScriptedInputDriver::keyDown(std::uint64_t frame, KeyCode key) { schedule("keyDown", {frame, Kind::KeyDown, 0, key, {}}); }
void ScriptedInputDriver::keyUp(std::uint64_t frame, KeyCode key) { schedule("keyUp", {frame, Kind::KeyUp, 0, key, {}}); }
void ScriptedInputDriver::keyPress(std::uint64_t frame, KeyCode key) {
    keyDown(frame, key);
    // A press on frame 10 gives the down edge on 10 and the up edge on 11.
    schedule("keyPress", {frame + 1, Kind::KeyUp, 0, key, {}});
}
void ScriptedInputDriver::scroll(std::uint64_t frame, const glm::vec2& delta) { schedule("scroll", {frame, Kind::Scroll, 0, KeyCode::None, delta}); }

namespace {

// Runs before the first event is queued, so a bad drag leaves nothing behind. Bounding both values
// also keeps frame + moveFrames + 1 within what schedule accepts, so the later steps are not
// refused halfway.
void checkDrag(std::uint64_t frame, int moveFrames, const char* method) {
    if (moveFrames < 0 || moveFrames > ScriptedInputDriver::MAX_DRAG_FRAMES)
        throw std::invalid_argument(std::string("[ScriptedInputDriver::") + method + "] The drag needs 0 to " +
                                    std::to_string(ScriptedInputDriver::MAX_DRAG_FRAMES) + " frames of movement, got " +
                                    std::to_string(moveFrames) + ".");
    if (frame > ScriptedInputDriver::MAX_FRAME)
        throw std::invalid_argument(std::string("[ScriptedInputDriver::") + method + "] Frame " + std::to_string(frame) +
                                    " is beyond the last frame a timeline may use (" + std::to_string(ScriptedInputDriver::MAX_FRAME) + ").");
}

// Returns the end point itself on the last step, free of rounding error. That test also comes
// before the division, so a drag of 0 steps would not divide by zero.
glm::vec2 along(const glm::vec2& from, const glm::vec2& to, int step, int steps) {
    return step >= steps ? to : from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps));
}

}  // namespace

// A drag from x 0 to x 100 on frame 10 with 4 move frames presses at 0 on frame 10, moves to 25,
// 50, 75 and 100 on frames 11 to 14, and releases on 15, the value returned. The release has a
// frame of its own, so the end position is seen while the button is still held.
std::uint64_t ScriptedInputDriver::drag(std::uint64_t frame, const glm::vec2& from, const glm::vec2& to, int moveFrames) {
    checkDrag(frame, moveFrames, "drag");
    schedule("drag", {frame, Kind::PointerMove, 0, KeyCode::None, from});
    schedule("drag", {frame, Kind::ButtonDown, 0, KeyCode::None, {}});
    for (int k = 1; k <= moveFrames; ++k)
        schedule("drag", {frame + static_cast<std::uint64_t>(k), Kind::PointerMove, 0, KeyCode::None, along(from, to, k, moveFrames)});
    const std::uint64_t release = frame + static_cast<std::uint64_t>(moveFrames) + 1;
    schedule("drag", {release, Kind::ButtonUp, 0, KeyCode::None, {}});
    return release;
}

// Same timing as drag, but the position travels in the finger's own events and the mouse state
// stays untouched.
std::uint64_t ScriptedInputDriver::touchDrag(std::uint64_t frame, int fingerId, const glm::vec2& from, const glm::vec2& to, int moveFrames) {
    checkDrag(frame, moveFrames, "touchDrag");
    schedule("touchDrag", {frame, Kind::TouchDown, fingerId, KeyCode::None, from});
    for (int k = 1; k <= moveFrames; ++k)
        schedule("touchDrag",
                 {frame + static_cast<std::uint64_t>(k), Kind::TouchMove, fingerId, KeyCode::None, along(from, to, k, moveFrames)});
    const std::uint64_t release = frame + static_cast<std::uint64_t>(moveFrames) + 1;
    schedule("touchDrag", {release, Kind::TouchUp, fingerId, KeyCode::None, {}});
    return release;
}

// ---------------------------------------------------------------- playing

void ScriptedInputDriver::apply(const Event& e) {
    const auto key = static_cast<std::size_t>(e.key);
    // For button and key events e.id is not a finger, so the result of this search is used by the
    // touch cases alone.
    auto touch = std::find_if(_state.touches.begin(), _state.touches.end(), [&](const RawTouch& t) { return t.fingerId == e.id; });
    switch (e.kind) {
        case Kind::ButtonDown:
            // Button events come from the scheduling calls, which check the button.
            BL_ASSERT_INDEX(e.id, MOUSE_BUTTON_COUNT);
            _state.mouseButtons[e.id] = true;
            // The level alone would lose a press and release within one frame, so both are noted
            // as well and poll combines them into a tap.
            _pressedThisFrame[e.id] = true;
            break;
        case Kind::ButtonUp:
            BL_ASSERT_INDEX(e.id, MOUSE_BUTTON_COUNT);
            _state.mouseButtons[e.id] = false;
            _releasedThisFrame[e.id] = true;
            break;
        case Kind::PointerMove: _state.mousePosition = e.value; break;
        case Kind::TouchDown:
            // A second down for a finger already on the screen is ignored, which keeps at most one
            // entry per finger id; moves and lifts of unknown fingers are dropped likewise.
            if (touch == _state.touches.end()) _state.touches.push_back({e.id, e.value, false});
            break;
        case Kind::TouchMove:
            if (touch != _state.touches.end()) touch->position = e.value;
            break;
        case Kind::TouchUp:
            if (touch != _state.touches.end()) _state.touches.erase(touch);
            break;
        case Kind::TouchCancel:
            // The entry stays so that this poll can report it as canceled; the next poll removes
            // it before applying events.
            if (touch != _state.touches.end()) touch->canceled = true;
            break;
        case Kind::KeyDown:
            _state.keys.set(key);
            _keysPressedThisFrame.set(key);
            break;
        case Kind::KeyUp:
            _state.keys.reset(key);
            _keysReleasedThisFrame.set(key);
            break;
        // Added up, since several scroll events may share a frame.
        case Kind::Scroll: _state.scrollDelta += e.value; break;
    }
}

RawInputState ScriptedInputDriver::poll() {
    // What the previous poll reported once is gone now.
    std::erase_if(_state.touches, [](const RawTouch& t) { return t.canceled; });
    _state.scrollDelta = glm::vec2(0.0f);
    _pressedThisFrame = {};
    _releasedThisFrame = {};
    _keysPressedThisFrame.reset();
    _keysReleasedThisFrame.reset();

    while (!_events.empty() && _events.front().frame <= _frame) {
        apply(_events.front());
        _events.pop_front();
    }
    // From here on schedule refuses the frame just read.
    ++_frame;

    RawInputState out = _state;
    // With down and up both on frame 10 the level ends false, yet the tap is true, so the
    // InputModule still reports both edges. A release followed by a press gives a tap too, with
    // the level true.
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) out.mouseButtonTaps[b] = _pressedThisFrame[b] && _releasedThisFrame[b];
    out.keyTaps = _keysPressedThisFrame & _keysReleasedThisFrame;
    return out;
}

// ---------------------------------------------------------------- text

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Carries a message without a place; fromText catches this type and adds the source and line
// number.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole word has to be used up, so "12px" fails, and so does "-1" for an unsigned type. A
// value too large for T gives the same message.
template <class T> T number(const std::string& word, const char* what) {
    T value{};
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) throw LineError(std::string(what) + " \"" + word + "\" is not a number");
    return value;
}

// The state the script has reached, to reject events that do not fit it.
struct Checker {
    std::array<bool, MOUSE_BUTTON_COUNT> buttons{};
    std::map<int, std::uint64_t> touches;  // finger -> frame it went down
    std::set<int> keys;
    std::multimap<std::uint64_t, std::pair<int, KeyCode>> pendingReleases;  // frame -> (button or -1, key)
    std::map<int, std::uint64_t> pendingLifts;                              // finger -> frame a drag lifts it

    // Applies the automatic releases due by this frame, before the line itself is checked. After a
    // click on frame 10 the release on 11 counts as done for a line on frame 11, so pressing again
    // there is accepted; the driver's queue keeps the same order, release first.
    void catchUp(std::uint64_t frame) {
        // Keyed by finger, so the whole map is walked; the releases below are keyed by frame, so
        // looking at the front is enough.
        for (auto it = pendingLifts.begin(); it != pendingLifts.end();) {
            if (it->second > frame) {
                ++it;
                continue;
            }
            touches.erase(it->first);
            it = pendingLifts.erase(it);
        }
        while (!pendingReleases.empty() && pendingReleases.begin()->first <= frame) {
            auto [button, key] = pendingReleases.begin()->second;
            if (button >= 0) buttons[button] = false;
            else keys.erase(static_cast<int>(key));
            pendingReleases.erase(pendingReleases.begin());
        }
    }
    void press(int button) {
        if (buttons[button]) throw LineError(button == 0 ? "the pointer is already down" : "button " + std::to_string(button) + " is already down");
        buttons[button] = true;
    }
    void release(int button) {
        if (!buttons[button]) throw LineError(button == 0 ? "the pointer is not down" : "button " + std::to_string(button) + " is not down");
        // A click or drag already has its release queued, so one written by hand would release the
        // button twice. Key entries carry -1 and match no button.
        for (const auto& [frame, what] : pendingReleases)
            if (what.first == button) throw LineError("the pointer is released by the click or drag on frame " + std::to_string(frame));
        buttons[button] = false;
    }
};

}  // namespace

std::shared_ptr<ScriptedInputDriver> ScriptedInputDriver::fromText(std::string_view text, std::string_view source) {
    auto driver = std::make_shared<ScriptedInputDriver>();
    Checker check;
    std::uint64_t lastFrame = 0;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Cut before splitting, so a comment may follow an event on its line, and a line with
        // nothing but a comment counts as empty yet still advances lineNumber.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty()) continue;
        try {
            if (w.size() < 2) throw LineError("expected \"<frame> <device> ...\"");
            const auto frame = number<std::uint64_t>(w[0], "the frame");
            if (frame > MAX_FRAME) throw LineError("frame " + std::to_string(frame) + " is beyond the last frame a timeline may use (" + std::to_string(MAX_FRAME) + ")");
            // Frames may repeat but not fall, so catchUp only has to move forward.
            if (frame < lastFrame) throw LineError("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame) + "; frames never go back");
            lastFrame = frame;
            check.catchUp(frame);
            const std::string device = lower(w[1]);
            auto need = [&](std::size_t count, const char* form) {
                if (w.size() != count) throw LineError(std::string("expected \"<frame> ") + form + "\"");
            };
            // Reads two words starting at the given index; the word count has to be checked first,
            // as that proves they exist.
            auto point = [&](std::size_t at) { return glm::vec2(number<float>(w[at], "x"), number<float>(w[at + 1], "y")); };

            if (device == "pointer") {
                const std::string action = w.size() > 2 ? lower(w[2]) : "";
                if (action == "down") {
                    need(5, "pointer down <x> <y>");
                    check.press(0);
                    driver->pointerDown(frame, point(3));
                } else if (action == "move") {
                    need(5, "pointer move <x> <y>");
                    driver->pointerMove(frame, point(3));
                } else if (action == "up") {
                    // Either 3 or 5 words pass. The optional move goes on the same frame as the
                    // release, so one poll reports both.
                    if (w.size() != 3) need(5, "pointer up [<x> <y>]");
                    check.release(0);
                    if (w.size() == 5) driver->pointerMove(frame, point(3));
                    driver->pointerUp(frame);
                } else if (action == "click") {
                    need(5, "pointer click <x> <y>");
                    check.press(0);
                    check.pendingReleases.insert({frame + 1, {0, KeyCode::None}});
                    driver->click(frame, point(3));
                } else if (action == "drag") {
                    need(8, "pointer drag <x0> <y0> <x1> <y1> <frames>");
                    const int steps = number<int>(w[7], "the frame count");
                    if (steps < 0 || steps > MAX_DRAG_FRAMES) throw LineError("the frame count must be 0 to " + std::to_string(MAX_DRAG_FRAMES));
                    check.press(0);
                    // drag returns the frame of its release, so checker and driver agree on it: 4
                    // steps from frame 10 keep the pointer down until 15.
                    const std::uint64_t release = driver->drag(frame, point(3), point(5), steps);
                    check.pendingReleases.insert({release, {0, KeyCode::None}});
                } else {
                    throw LineError("pointer takes down, move, up, click or drag");
                }
            } else if (device == "button") {
                need(4, "button <1|2> down|up");
                const int button = number<int>(w[2], "the button");
                // Button 0 is left to the pointer lines, which also give it a position.
                if (button != 1 && button != 2) throw LineError("button " + w[2] + " does not exist; use 1 (secondary) or 2 (middle), or pointer for 0");
                const std::string action = lower(w[3]);
                if (action == "down") {
                    check.press(button);
                    driver->buttonDown(frame, button);
                } else if (action == "up") {
                    check.release(button);
                    driver->buttonUp(frame, button);
                } else {
                    throw LineError("button takes down or up");
                }
            } else if (device == "touch") {
                if (w.size() < 4) throw LineError("expected \"<frame> touch <id> down|move|up|cancel|drag ...\"");
                const int finger = number<int>(w[2], "the finger id");
                if (finger < 0) throw LineError("finger ids are 0 or more");
                const std::string action = lower(w[3]);
                const bool isDown = check.touches.count(finger) > 0;
                if (action == "down") {
                    need(6, "touch <id> down <x> <y>");
                    if (isDown) throw LineError("finger " + std::to_string(finger) + " is already down");
                    check.touches[finger] = frame;
                    driver->touchDown(frame, finger, point(4));
                } else if (action == "move") {
                    need(6, "touch <id> move <x> <y>");
                    if (!isDown) throw LineError("finger " + std::to_string(finger) + " is not down");
                    driver->touchMove(frame, finger, point(4));
                } else if (action == "drag") {
                    need(9, "touch <id> drag <x0> <y0> <x1> <y1> <frames>");
                    if (isDown) throw LineError("finger " + std::to_string(finger) + " is already down");
                    const int steps = number<int>(w[8], "the frame count");
                    if (steps < 0 || steps > MAX_DRAG_FRAMES) throw LineError("the frame count must be 0 to " + std::to_string(MAX_DRAG_FRAMES));
                    // Both records are needed: touches says the finger is down, and pendingLifts
                    // says when that ends and makes an up or cancel before then fail.
                    check.touches[finger] = frame;
                    check.pendingLifts[finger] = driver->touchDrag(frame, finger, point(4), point(6), steps);
                } else if (action == "up" || action == "cancel") {
                    need(4, action == "up" ? "touch <id> up" : "touch <id> cancel");
                    if (!isDown) throw LineError("finger " + std::to_string(finger) + " is not down");
                    if (auto lift = check.pendingLifts.find(finger); lift != check.pendingLifts.end())
                        throw LineError("finger " + std::to_string(finger) + " is lifted by its drag on frame " + std::to_string(lift->second));
                    // Down and up in one frame would add and remove the finger before poll copies
                    // the state, so the touch would never be seen; one canceled on its first frame
                    // is skipped by the InputModule.
                    if (check.touches[finger] == frame)
                        throw LineError("finger " + std::to_string(finger) + " went down on this frame; lift it on a later one");
                    check.touches.erase(finger);
                    if (action == "up") driver->touchUp(frame, finger);
                    else driver->touchCancel(frame, finger);
                } else {
                    throw LineError("touch takes down, move, up, cancel or drag");
                }
            } else if (device == "key") {
                need(4, "key down|up|press <Key>");
                const std::string action = lower(w[2]);
                const std::optional<KeyCode> key = keyCodeFromName(w[3]);
                if (!key) throw LineError("unknown key \"" + w[3] + "\"");
                const bool held = check.keys.count(static_cast<int>(*key)) > 0;
                if (action == "down" || action == "press") {
                    if (held) throw LineError("key " + w[3] + " is already down");
                    check.keys.insert(static_cast<int>(*key));
                    if (action == "press") {
                        // The -1 tells catchUp to free the key and leave the buttons alone.
                        check.pendingReleases.insert({frame + 1, {-1, *key}});
                        driver->keyPress(frame, *key);
                    } else {
                        driver->keyDown(frame, *key);
                    }
                } else if (action == "up") {
                    if (!held) throw LineError("key " + w[3] + " is not down");
                    check.keys.erase(static_cast<int>(*key));
                    driver->keyUp(frame, *key);
                } else {
                    throw LineError("key takes down, up or press");
                }
            } else if (device == "scroll") {
                need(4, "scroll <dx> <dy>");
                driver->scroll(frame, point(2));
            } else {
                throw LineError("unknown device \"" + w[1] + "\"; use pointer, button, touch, key or scroll");
            }
        } catch (const LineError& e) {
            // The first bad line ends the parse, and the driver built so far is discarded.
            throw std::invalid_argument("[ScriptedInputDriver::fromText] " + std::string(source) + ":" + std::to_string(lineNumber) + ": " + e.what() + ".");
        }
    }
    return driver;
}

std::shared_ptr<ScriptedInputDriver> ScriptedInputDriver::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("[ScriptedInputDriver::fromFile] Cannot open \"" + path + "\".");
    std::ostringstream text;
    text << in.rdbuf();
    // The path serves as the source name, so errors point to path and line. An empty file gives a
    // driver with no events.
    return fromText(text.str(), path);
}

}  // namespace engine
