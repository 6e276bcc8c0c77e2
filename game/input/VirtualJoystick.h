#pragma once
// A floating on-screen stick. It appears where a finger goes down on the touch area (`parent`), and
// while that finger drags it reports a unit `direction`, an `angle` in degrees (0 right,
// counter-clockwise positive) and a `state`; it hides when a finger lifts. The knob follows the
// finger up to where its edge meets the base's edge; past `maxDistance` the base itself follows.
//
// Sizes come from the canvas scaler's reference resolution (canvas units) while the finger's offsets
// are in screen pixels: the two agree when the canvas is shown at scale 1.
#include "game/input/VirtualJoystickState.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

class VirtualJoystick : public engine::Component {
    BL_COMPONENT(VirtualJoystick)
public:
    // ---- settings ----
    engine::Ref<engine::EventTrigger> parent;       // the touch area: its press, release and drag
    engine::Ref<engine::CanvasScaler> canvasScaler;  // its reference resolution sets every size
    engine::Ref<engine::Image> joystick;             // the base
    engine::Ref<engine::Image> joystickInside;       // the knob, a child of the base
    float screenRatio = 0.2f;                // base size, share of the shorter reference side
    float insideRatio = 0.5f;                // knob size, share of the base size
    float deadZoneRatio = 0.1f;              // dead-zone radius, share of the base size
    float followDistanceScreenRatio = 100.0f;  // follow distance, multiple of the shorter reference side
    engine::Ref<engine::Camera> uiCamera;    // when set, screen points become world points through it

    // ---- computed at start ----
    float joystickSize = 0.0f;
    float insideSize = 0.0f;
    float deadZoneSize = 0.0f;
    float maxDistance = 0.0f;
    float insideMaxDistance = 0.0f;  // where the knob's edge meets the base's edge

    // ---- what readers take ----
    glm::vec2 direction{0.0f};  // a unit vector while a finger is on the stick, also in the dead zone
    float angle = 0.0f;
    VirtualJoystickState state = VirtualJoystickState::INACTIVE;

    glm::vec2 startPosition{0.0f};  // the screen point the base is centred on
    int startId = -1;               // the pointer that owns the stick

    void onPointerDown(engine::PointerEventData& eventData);
    void onPointerUp(engine::PointerEventData& eventData);
    void onPointerMove(engine::PointerEventData& eventData);
    void setStartPosition(glm::vec2 pos);
    void forcePointerUp();

protected:
    void start() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    void release();

    BOOST_DESCRIBE_CLASS(VirtualJoystick, (engine::Component),
                         (parent, canvasScaler, joystick, joystickInside, screenRatio, insideRatio, deadZoneRatio,
                          followDistanceScreenRatio, uiCamera),
                         (), ())
};
