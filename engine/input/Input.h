#pragma once
// What the player does this frame, read by game code from anywhere:
//   the primary pointer (mouse button 0, or the first touch on a touch screen): down this frame,
//   held, up this frame, and its position in pixels with the origin at the bottom-left;
//   touches with finger ids and phases; keys; the scroll wheel.
// The world's InputModule fills this once per frame, before anything else runs, from its InputDriver.
// Without a world or a driver every query reads "nothing pressed".
#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Buttons: 0 primary (left, or the first touch), 1 secondary (right), 2 middle.
    static bool getMouseButtonDown(int button);  // went down this frame
    static bool getMouseButton(int button);      // held
    static bool getMouseButtonUp(int button);    // came up this frame
    static glm::vec2 mousePosition();            // pixels, origin bottom-left
    static glm::vec2 mouseScrollDelta();         // this frame; y > 0 scrolls up

    static int touchCount();
    static Touch getTouch(int index);  // 0 <= index < touchCount(), else throws

    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();       // a key or mouse button held
    static bool anyKeyDown();   // a key or mouse button went down this frame
};

}  // namespace engine
