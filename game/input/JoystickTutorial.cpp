/*
 * Runs the hint from show() to hide(). show() activates the overlay and fades it in; the end of
 * that fade sets the state to ACTIVE, and only then can a press seen by update() call hide(),
 * which fades the overlay out and deactivates it. Both kill the tweens on the group first, so that
 * two fades never pull at its alpha together.
 */
#include "game/input/JoystickTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"

#include <cmath>
#include <stdexcept>
#include <string>

void JoystickTutorial::awake() {
    state = JoystickTutorialState::CLOSED;
    // An overlay placed inactive wakes inside show(): hiding it then would undo the show.
    if (!_showing) gameObject().setActive(false);
}

engine::CanvasGroup& JoystickTutorial::requiredGroup(const char* where) const {
    if (engine::CanvasGroup* group = canvasGroup.get()) return *group;
    throw std::invalid_argument(std::string("[JoystickTutorial::") + where +
                                "] canvasGroup is not set: give the hint the canvas group that fades the overlay.");
}

void JoystickTutorial::show() {
    engine::CanvasGroup& group = requiredGroup("show");
    if (!background || !hand)
        throw std::invalid_argument(std::string("[JoystickTutorial::show] ") + (background ? "hand" : "background") +
                                    " is not set: give the hint the background rectangle and the hand that moves over it.");
    engine::Tween::killAll(group);
    _showing = true;
    gameObject().setActive(true);
    _showing = false;
    group.setAlpha(0.0f);
    engine::Ref<JoystickTutorial> self(this);
    // The fade can outlast the component, so its callback goes through a Ref. The counter is
    // loaded here, at the end of the fade, so fade time does not use up minShowDuration.
    engine::doFade(group, 1.0f, FADE_DURATION).onComplete([self] {
        if (JoystickTutorial* tutorial = self.get()) {
            tutorial->minShowCounter = tutorial->minShowDuration;
            tutorial->state = JoystickTutorialState::ACTIVE;
        }
    });
}

void JoystickTutorial::hide() {
    engine::CanvasGroup& group = requiredGroup("hide");
    // Leaving ACTIVE at once keeps update() from starting the fade-out afresh on each frame the
    // button is held.
    state = JoystickTutorialState::CLOSING;
    engine::Tween::killAll(group);
    engine::Ref<JoystickTutorial> self(this);
    engine::doFade(group, 0.0f, FADE_DURATION).onComplete([self] {
        if (JoystickTutorial* tutorial = self.get()) {
            tutorial->gameObject().setActive(false);
            tutorial->state = JoystickTutorialState::CLOSED;
        }
    });
}

void JoystickTutorial::update() {
    if (hand && background) {
        const float t = static_cast<float>(engine::Time::time());
        const engine::Rect area = background->rect();
        // The vertical sine runs twice as fast as the horizontal one, which draws the eight. With
        // handMovementArea 1 and a background 400 wide, x swings between -200 and 200.
        hand->setLocalPosition({handMovementArea * area.width * 0.5f * std::sin(t * handSpeed),
                                handMovementArea * area.height * 0.5f * std::sin(2.0f * t * handSpeed), 0.0f});
    }
    minShowCounter -= engine::Time::deltaTime();
    if (minShowCounter <= 0.0f && state == JoystickTutorialState::ACTIVE && engine::Input::getMouseButton(0)) hide();
}
