#pragma once
// Lines up the active child rectangles of its object in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup, top to bottom), in sibling order, with padding and spacing; the block sits in
// the rectangle by childAlignment. Children keep their own sizes; the group takes over their anchors
// (top-left) and anchored positions. Applied by every layout pass (see Canvas).
#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

#include <boost/describe/class.hpp>

namespace engine {

struct LayoutPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};
BOOST_DESCRIBE_STRUCT(LayoutPadding, (), (left, right, top, bottom))

class LayoutGroup : public Component {
public:
    const LayoutPadding& padding() const { return _padding; }
    void setPadding(const LayoutPadding& padding) { _padding = padding; }
    float spacing() const { return _spacing; }
    void setSpacing(float spacing) { _spacing = spacing; }
    TextAnchor childAlignment() const { return _childAlignment; }
    void setChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }

    // Places the children now.
    void setLayout();

    bool wantsFrameCallbacks() const override { return false; }
    void onEnable() override;
    void onDisable() override;

protected:
    explicit LayoutGroup(int mainAxis) : _mainAxis(mainAxis) {}

private:
    int _mainAxis;  // 0: children side by side, 1: one under the other
    LayoutPadding _padding;
    float _spacing = 0.0f;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    // _mainAxis comes with the type, so content never sets it.
    BOOST_DESCRIBE_CLASS(LayoutGroup, (Component), (), (), (_padding, _spacing, _childAlignment))
};

class HorizontalLayoutGroup : public LayoutGroup {
    BL_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
    BOOST_DESCRIBE_CLASS(HorizontalLayoutGroup, (LayoutGroup), (), (), ())
};

class VerticalLayoutGroup : public LayoutGroup {
    BL_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
    BOOST_DESCRIBE_CLASS(VerticalLayoutGroup, (LayoutGroup), (), (), ())
};

}  // namespace engine
