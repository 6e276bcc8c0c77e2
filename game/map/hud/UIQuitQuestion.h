#pragma once
// On the map, the back key asks whether to leave the game: Yes ends the run as closing the window
// does (the save is written as play goes, so nothing is lost); No closes the question.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <boost/describe/class.hpp>

class UIQuitQuestion : public engine::Component {
    BL_COMPONENT(UIQuitQuestion)
public:
    void ask();
    void answer(bool quit);
    bool isOpen() const;

    void awake() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Button> _yesButton;
    engine::Ref<engine::Button> _noButton;

    BOOST_DESCRIBE_CLASS(UIQuitQuestion, (engine::Component), (), (), (_panel, _yesButton, _noButton))
};
