#pragma once
// What the event system tells the objects under a pointer, and how an object takes those events.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class Canvas;
class Graphic;

enum class PointerEventType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

enum class PointerButton { Left, Right, Middle };

// One graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;       // the root canvas
    int sortingOrder = 0;     // of the root canvas
    int depth = 0;            // draw position inside the canvas; higher is on top
    glm::vec2 screenPosition{0.0f};
};

struct PointerEventData {
    int pointerId = -1;  // -1, -2, -3: mouse left, right, middle; 0 and up: a touch's finger id
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 delta{0.0f};          // since the pointer's previous frame
    glm::vec2 pressPosition{0.0f};  // where the press began
    bool dragging = false;
    // Still a click if released now: pressed here and no drag has taken the press away.
    bool eligibleForClick = false;
    int clickCount = 0;      // presses on the same object less than 0.3 s apart count up
    float clickTime = 0.0f;  // unscaled time of the last press

    Ref<GameObject> pointerEnter;     // the hovered object
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit by the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    Ref<GameObject> lastPress;        // the object that took the previous press (for click counts)
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // the hovered object and its ancestors that got an enter
};

// A component that takes pointer events. The event system sends each event to the nearest object,
// from the hit one upwards, with an active and enabled component that handles it, and to every such
// component on that object.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handlesPointerEvent(PointerEventType type) const = 0;
    virtual void onPointerEvent(PointerEventType type, PointerEventData& data) = 0;
};

}  // namespace engine
