/*
 * Turns the driver's raw levels into edges and phases by comparing them with what the last call
 * left in _frame and _live. readInput works out the touches first, because the primary finger
 * feeds mouse button 0 and the pointer position; buttons and keys follow. Each call replaces the
 * edges of the one before, so one call belongs to one frame.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

const InputModule* InputModule::ofCurrentWorld() {
    if (!World::exists()) return nullptr;
    // A plain lookup: adding a module here could happen while the world walks its module list.
    return World::current().module<InputModule>();
}

void InputModule::readInput() {
    const RawInputState raw = _driver ? _driver->poll() : RawInputState{};
    // Copied because the loop below overwrites held before it derives the edges.
    const std::array<bool, MOUSE_BUTTON_COUNT> wasHeld = _frame.held;

    deriveTouches(raw);

    std::optional<Touch> primary;
    if (_primaryFinger) {
        for (const Touch& t : _frame.touches)
            if (t.fingerId == *_primaryFinger) primary = t;
        // The finger loses its role here, but primary still holds its last touch, so on this frame
        // the pointer stays at that position and button 0 reports up.
        if (primary && (primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled))
            _primaryFinger.reset();
    }
    const bool primaryTouchHeld = primary && primary->phase != TouchPhase::Ended && primary->phase != TouchPhase::Canceled;

    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
        const bool held = raw.mouseButtons[b] || (b == 0 && primaryTouchHeld);
        const bool tap = raw.mouseButtonTaps[b];
        _frame.held[b] = held;
        // A tap sets both edges whatever the level: pressed and released between two polls gives
        // held false, down true and up true.
        _frame.down[b] = (held && !wasHeld[b]) || tap;
        _frame.up[b] = (!held && wasHeld[b]) || tap;
    }
    // A primary finger that is no longer down would hold the pointer on a touch that has gone.
    BL_ASSERT(!_primaryFinger || std::any_of(_live.begin(), _live.end(), [&](const LiveTouch& l) { return l.fingerId == *_primaryFinger; }),
              "the primary finger is not among the live touches");
    _frame.pointerPosition = primary ? primary->position : raw.mousePosition;
    _frame.scrollDelta = raw.scrollDelta;

    const std::bitset<KEY_CODE_COUNT> wasKeys = _frame.keys;
    _frame.keys = raw.keys;
    _frame.keysDown = (raw.keys & ~wasKeys) | raw.keyTaps;
    _frame.keysUp = (~raw.keys & wasKeys) | raw.keyTaps;
}

void InputModule::deriveTouches(const RawInputState& raw) {
    _frame.touches.clear();
    auto findRaw = [&](int finger) {
        return std::find_if(raw.touches.begin(), raw.touches.end(), [&](const RawTouch& t) { return t.fingerId == finger; });
    };

    // Fingers that were down: they move, stay, lift or are taken away.
    std::vector<LiveTouch> stillLive;
    for (const LiveTouch& was : _live) {
        auto now = findRaw(was.fingerId);
        if (now == raw.touches.end()) {
            _frame.touches.push_back({was.fingerId, was.position, glm::vec2(0.0f), TouchPhase::Ended});
            continue;
        }
        const glm::vec2 delta = now->position - was.position;
        if (now->canceled) {
            _frame.touches.push_back({was.fingerId, now->position, delta, TouchPhase::Canceled});
            continue;
        }
        const TouchPhase phase = (delta.x != 0.0f || delta.y != 0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        _frame.touches.push_back({was.fingerId, now->position, delta, phase});
        stillLive.push_back({was.fingerId, now->position});
    }

    // Fingers new this frame, in the driver's order.
    for (const RawTouch& t : raw.touches) {
        // Looks in the old _live, which is why _live is replaced only after the loop. A finger
        // first seen as canceled is skipped and never gets a phase.
        const bool known = std::any_of(_live.begin(), _live.end(), [&](const LiveTouch& l) { return l.fingerId == t.fingerId; });
        if (known || t.canceled) continue;
        _frame.touches.push_back({t.fingerId, t.position, glm::vec2(0.0f), TouchPhase::Began});
        stillLive.push_back({t.fingerId, t.position});
        // A finger that begins while another is primary does not take over later, not even when it
        // begins on the frame the primary lifts, since readInput clears the role after this runs.
        if (!_primaryFinger) _primaryFinger = t.fingerId;
    }
    _live = std::move(stillLive);
}

}  // namespace engine
