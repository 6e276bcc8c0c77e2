#pragma once
// One pulse as the debugging aid keeps it: its kind, when it was made on the game clock, how long it
// shows and in which colour. debug() gives the box it shows at a slot: the texture tinted by the colour,
// shrinking towards its centre over the record's life.
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/math/Color.h"

#include <memory>

namespace engine {
class Texture;
}

namespace Tovik {

class HapticFeedbackData {
public:
    // A box in overlay pixels, top-left origin.
    struct DebugBox {
        float left, top, width, height;
        engine::Color tint;
        std::shared_ptr<engine::Texture> texture;
    };

    // Starts now; heavy 0.45 s red, medium 0.35 s yellow, light 0.25 s green, any other 1 s white.
    explicit HapticFeedbackData(HapticFeedbackType type);

    // More than lifeTime seconds have passed since startTime.
    bool isComplete() const;
    // The box for slot `index` at the present game time.
    DebugBox debug(int index, std::shared_ptr<engine::Texture> texture) const;

    HapticFeedbackType type;
    float startTime;
    float lifeTime;
    engine::Color color;
};

}  // namespace Tovik
