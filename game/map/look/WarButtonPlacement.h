#pragma once
// Puts the go-to-war button where the map leaves room for it: along the bottom edge on an upright screen,
// where the map camera keeps the lands above it; at the right edge on a screen on its side, where the
// lands stand in the middle and the sides are sea.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

class WarButtonPlacement : public engine::Component {
    BL_COMPONENT(WarButtonPlacement)
public:
    struct Place {
        glm::vec2 anchor{0.5f, 0.0f};  // anchor and pivot alike
        glm::vec2 position{0.0f, 0.0f};
    };

    // The place for a screen of this size.
    Place placeFor(int width, int height) const { return width > height ? _landscape : _portrait; }

    void awake() override;
    void update() override;

private:
    void place(int width, int height);

    engine::Ref<engine::RectTransform> _button;
    Place _portrait{{0.5f, 0.0f}, {0.0f, 210.0f}};
    Place _landscape{{0.5f, 0.0f}, {0.0f, 24.0f}};
    int _width = 0;
    int _height = 0;

    BOOST_DESCRIBE_CLASS(WarButtonPlacement, (engine::Component), (), (), (_button, _portrait, _landscape))
};
BOOST_DESCRIBE_STRUCT(WarButtonPlacement::Place, (), (anchor, position))
