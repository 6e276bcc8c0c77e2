#pragma once
// A hint over the screen: a hand moving in a figure-eight over a background, faded in by show() and
// out by hide(). Once it has been shown for minShowDuration, the player's first press fades it out;
// presses before that (during the fade-in too) are ignored. The overlay is this component's object:
// it is hidden from creation until show().
#include "game/input/JoystickTutorialState.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>

class JoystickTutorial : public engine::Component {
    BL_COMPONENT(JoystickTutorial)
public:
    static constexpr float FADE_DURATION = 0.35f;

    // ---- settings ----
    engine::Ref<engine::RectTransform> background;  // the hand moves over its size
    engine::Ref<engine::RectTransform> hand;
    float minShowDuration = 0.0f;  // seconds after the fade-in before a press closes it
    float handSpeed = 1.0f;        // 0.1 to 3
    float handMovementArea = 1.0f; // 0.5 to 2: share of the background the figure spans
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // ---- run time ----
    float minShowCounter = 0.0f;
    JoystickTutorialState state = JoystickTutorialState::CLOSED;

    void show();
    void hide();

protected:
    void awake() override;
    void update() override;

private:
    engine::CanvasGroup& requiredGroup(const char* where) const;

    bool _showing = false;  // show() is activating the overlay: its creation must not hide it again

    BOOST_DESCRIBE_CLASS(JoystickTutorial, (engine::Component),
                         (background, hand, minShowDuration, handSpeed, handMovementArea, canvasGroup), (), ())
};
