#pragma once
// Sends the pointers to the UI. Every frame (in its update) it reads engine::Input: each touch is a
// pointer of its own (id = finger id); without touches, the mouse buttons are pointers -1 (left),
// -2 (right) and -3 (middle) at the mouse position. Each pointer goes to the topmost raycast target
// under it (see raycastAll), and the events go to the handlers at or above that target:
//
//   enter/exit  as the hovered object changes (the mouse always; a touch while it is down)
//   down        on press, to the nearest down handler (else the nearest click handler takes the press)
//   up          on release, to the object that took the press
//   click       on release, when the click handler under the pointer is the object that took the press
//   begin-drag  once the pointer has moved pixelDragThreshold from where it was pressed, to the nearest
//               drag handler at the press; then drag on every move, end-drag on release. A drag taken
//               by another object than the press sends that press its up and cancels its click.
//
// Only one event system is current: the first one enabled that still is.
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

#include <map>
#include <span>
#include <vector>

namespace engine {

// One pointer's state in one frame.
struct PointerSample {
    int pointerId = -1;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    PointerButton button = PointerButton::Left;
};

class EventSystem : public Component {
    BL_COMPONENT(EventSystem)
public:
    EventSystem() = default;
    // Copies the settings; pointers under way belong to the original.
    EventSystem(const EventSystem& other);

    static EventSystem* current();

    int pixelDragThreshold() const { return _pixelDragThreshold; }
    void setPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // Every raycast target under a screen point, topmost first: root canvases by sorting order (on a
    // tie, the one enabled later), then draw order inside the canvas (later siblings and children
    // above). Only active, enabled graphics with raycastTarget, not under a canvas group that stops
    // raycasts, count.
    std::vector<RaycastResult> raycastAll(const glm::vec2& screenPosition) const;

    // Whether a pointer was over a UI object at the last pass: the mouse (or, with no argument, any
    // pointer).
    bool isPointerOverGameObject() const;
    bool isPointerOverGameObject(int pointerId) const;
    // The pointer's data as of the last pass, or null for a pointer not seen (or a touch that ended).
    const PointerEventData* pointerData(int pointerId) const;

    // One frame of pointer input; update() calls it with what Input reports.
    void process(std::span<const PointerSample> pointers);
    static std::vector<PointerSample> samplesFromInput();
    static void samplesFromInput(std::vector<PointerSample>& out);  // the same, into `out`

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Tracked {
        PointerEventData data;
        bool held = false;
        bool seen = false;
    };

    void processPointer(const PointerSample& sample);
    void press(PointerEventData& e, GameObject* over);
    void release(PointerEventData& e, GameObject* over);
    void drag(PointerEventData& e);
    void hover(PointerEventData& e, GameObject* over);

    int _pixelDragThreshold = 10;
    std::map<int, Tracked> _pointers;
    std::vector<PointerSample> _samples;  // this frame's, kept to spare an allocation a frame
    bool _processing = false;
    bool _forgetPointers = false;  // turned off while processing
    BOOST_DESCRIBE_CLASS(EventSystem, (Component), (), (), (_pixelDragThreshold))
};

}  // namespace engine
