/*
 * Turns touches on an area into a joystick direction, angle and state. start() derives the sizes,
 * subscribes to the area's pointer events and hides the images. A press shows the base under the
 * finger and records the pointer; drags of that pointer move the knob and pull the base along once
 * the finger strays too far; release() ends the gesture. Between events the gesture lives in
 * startId, startPosition and state.
 */
#include "game/input/VirtualJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr float RAD_TO_DEG = 57.29578f;

// A zero offset has no direction: it reads (0, 0) rather than NaN.
glm::vec2 unit(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}

template <class T> T& required(const engine::Ref<T>& ref, const char* field) {
    if (T* found = ref.get()) return *found;
    throw std::invalid_argument(std::string("[VirtualJoystick::start] ") + field +
                                " is not set: give the joystick its touch area (parent), canvas scaler, base (joystick) "
                                "and knob (joystickInside).");
}

void layOutSquare(engine::Image& image, float side) {
    engine::RectTransform* rect = engine::rectTransformOf(image.gameObject());
    if (!rect)
        throw std::invalid_argument("[VirtualJoystick::start] '" + image.gameObject().name() +
                                    "' has no RectTransform: the base and the knob are UI images.");
    rect->setAnchorMin({0.0f, 0.0f});
    rect->setAnchorMax({0.0f, 0.0f});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta({side, side});
}

}  // namespace

void VirtualJoystick::start() {
    // The four references are fetched before anything is laid out or subscribed, so a missing one
    // stops start() with nothing changed.
    engine::EventTrigger& area = required(parent, "parent");
    const glm::vec2 reference = required(canvasScaler, "canvasScaler").referenceResolution();
    engine::Image& base = required(joystick, "joystick");
    engine::Image& knob = required(joystickInside, "joystickInside");

    // Sizes follow the shorter side of the reference resolution: for 1080 x 1920, a screenRatio of
    // 0.25 gives a base of 270, and an insideRatio of 0.5 a knob of 135.
    const float m = std::min(reference.x, reference.y);
    joystickSize = m * screenRatio;
    maxDistance = m * followDistanceScreenRatio;
    insideSize = joystickSize * insideRatio;
    deadZoneSize = joystickSize * deadZoneRatio;
    layOutSquare(base, joystickSize);
    layOutSquare(knob, insideSize);

    // The trigger outlives no one it calls: it is dropped with the area, and a destroyed joystick
    // reads as empty through the Ref.
    engine::Ref<VirtualJoystick> self(this);
    area.addListener(engine::PointerEventType::PointerDown, [self](engine::PointerEventData& e) {
        if (VirtualJoystick* j = self.get()) j->onPointerDown(e);
    });
    area.addListener(engine::PointerEventType::PointerUp, [self](engine::PointerEventData& e) {
        if (VirtualJoystick* j = self.get()) j->onPointerUp(e);
    });
    area.addListener(engine::PointerEventType::Drag, [self](engine::PointerEventData& e) {
        if (VirtualJoystick* j = self.get()) j->onPointerMove(e);
    });

    base.setEnabled(false);
    knob.setEnabled(false);
    // Half the base less half the knob, so the knob stops where its rim meets the base's: 270 and
    // 135 give 67.5.
    insideMaxDistance = joystickSize * (1.0f - insideRatio) * 0.5f;
}

void VirtualJoystick::onPointerDown(engine::PointerEventData& eventData) {
    if (engine::Image* base = joystick.get()) base->setEnabled(true);
    if (engine::Image* knob = joystickInside.get()) knob->setEnabled(true);
    startId = eventData.pointerId;
    setStartPosition(eventData.position);
    state = VirtualJoystickState::DEAD_ZONE;
}

// Without a uiCamera the screen position serves as the world position. startPosition stays in
// screen coordinates either way, since drags are measured against it.
void VirtualJoystick::setStartPosition(glm::vec2 pos) {
    if (engine::Image* base = joystick.get()) {
        const glm::vec3 world = uiCamera ? uiCamera->screenToWorldPoint({pos.x, pos.y, 0.0f}) : glm::vec3(pos, 0.0f);
        base->transform().setPosition(world);
    }
    if (engine::Image* knob = joystickInside.get()) knob->transform().setLocalPosition(glm::vec3(0.0f));
    startPosition = pos;
}

void VirtualJoystick::onPointerMove(engine::PointerEventData& eventData) {
    // After forcePointerUp() the finger may still be down and dragging; those events are dropped
    // until the next press.
    if (eventData.pointerId != startId || state == VirtualJoystickState::INACTIVE) return;
    glm::vec2 d = eventData.position - startPosition;
    const float r = glm::length(d);
    // Keeps the base within maxDistance of the finger: with a limit of 100 and the finger 130 to
    // the right, the base moves 30 right. This also centres the knob, which the last line of the
    // method places again.
    if (r > maxDistance) setStartPosition(eventData.position - unit(d) * maxDistance);
    // Has unit length however small the tilt, and is set inside the dead zone too, so a reader
    // needs state to tell whether it counts.
    direction = unit(d);
    if (r > insideMaxDistance) {
        d = unit(d) * insideMaxDistance;
        state = VirtualJoystickState::ACTIVE;
    } else {
        state = r < deadZoneSize ? VirtualJoystickState::DEAD_ZONE : VirtualJoystickState::ACTIVE;
    }
    // Degrees from the positive x axis, within -180 to 180: an offset of (0, 50) gives 90, and a
    // zero offset gives 0.
    angle = std::atan2(d.y, d.x) * RAD_TO_DEG;
    if (engine::Image* knob = joystickInside.get()) knob->transform().setLocalPosition({d.x, d.y, 0.0f});
}

void VirtualJoystick::onPointerUp(engine::PointerEventData&) { release(); }

void VirtualJoystick::forcePointerUp() { release(); }

// Clears the direction but leaves angle at its last value.
void VirtualJoystick::release() {
    startId = -1;
    direction = glm::vec2(0.0f);
    state = VirtualJoystickState::INACTIVE;
    if (engine::Image* base = joystick.get()) base->setEnabled(false);
    if (engine::Image* knob = joystickInside.get()) knob->setEnabled(false);
}
