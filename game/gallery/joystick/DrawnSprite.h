#pragma once
// Gives its Image a sprite painted at creation, white on clear so the Image's colour tints it: the
// gallery's scenes need a few round and hand shapes, and painting them keeps the scenes free of
// binary files. Shapes: "disc" (filled), "ring" (an outline over a faint fill), "hand" (a pointing
// hand with a dark outline; its fingertip is at (0.5, 0.95) of the sprite).
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

class DrawnSprite : public engine::Component {
    BL_COMPONENT(DrawnSprite)
public:
    static std::shared_ptr<engine::Sprite> paint(const std::string& shape, int size);

protected:
    void awake() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    std::string _shape = "disc";
    int _size = 128;  // pixels a side

    BOOST_DESCRIBE_CLASS(DrawnSprite, (engine::Component), (), (), (_shape, _size))
};
