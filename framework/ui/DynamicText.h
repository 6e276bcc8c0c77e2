#pragma once
// A flag icon and a text label side by side, placed from the label's width: call updateLayout() when
// the text changes. The pair is spread by `offset`, a fraction of half the screen width.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

namespace Tovik::UI {

class DynamicText : public engine::Component {
    BL_COMPONENT(DynamicText)
public:
    engine::Ref<engine::Text> textBox;
    engine::Ref<engine::RectTransform> flag;
    float offset = 0.05f;

    // Lays out the flag and the label. Not the frame callback: it runs when asked.
    void updateLayout();
    // The label's preferred width at the size its best fit draws at.
    float calculateSize() const;

    bool wantsFrameCallbacks() const override { return false; }

    BOOST_DESCRIBE_CLASS(DynamicText, (engine::Component), (textBox, flag, offset), (), ())
};

}  // namespace Tovik::UI
