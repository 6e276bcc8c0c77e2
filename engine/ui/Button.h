#pragma once
// A control that runs its onClick listeners when clicked with the primary button while it responds.
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

#include <boost/describe/class.hpp>

namespace engine {

class Button : public Selectable {
    BL_COMPONENT(Button)
public:
    Signal<>& onClick() { return _onClick; }
    // Runs the listeners as a click would, when the button responds.
    void press();

protected:
    void handleClick(PointerEventData& data) override;

private:
    Signal<> _onClick;  // wired in code, so not a content field
    BOOST_DESCRIBE_CLASS(Button, (Selectable), (), (), ())
};

}  // namespace engine
