#pragma once
// Paper pieces that flutter down over the screen once, for a victory. The pieces are plain images made
// at creation under the component's own rectangle (no sprite, so they draw in one batch with the other
// untextured images); play() drops them from above the top edge, and they fall (on unscaled time) for
// _seconds, as long as the band holds. Its own random generator, so it never shifts the game's sequence.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <random>
#include <vector>

class UIConfetti : public engine::Component {
    BL_COMPONENT(UIConfetti)
public:
    void play();
    void stop();
    bool playing() const { return _playing; }
    int pieceCount() const { return static_cast<int>(_pieces.size()); }
    // Where each piece is now, in the component's rectangle (origin at its centre).
    std::vector<glm::vec2> piecePositions() const;

    void awake() override;
    void update() override;

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        glm::vec2 start{0.0f};
        float fall = 0.0f;     // units a second
        float sway = 0.0f;     // sideways amplitude
        float phase = 0.0f;
        float spin = 0.0f;     // degrees a second
    };
    void makePieces();
    float random(float low, float high);

    int _count = 28;
    float _seconds = 2.2f;
    float _pieceSize = 30.0f;
    std::vector<engine::Color> _colors;
    std::uint32_t _seed = 7;

    std::vector<Piece> _pieces;
    std::mt19937 _random;
    float _clock = 0.0f;
    bool _playing = false;
    bool _made = false;

    BOOST_DESCRIBE_CLASS(UIConfetti, (engine::Component), (), (), (_count, _seconds, _pieceSize, _colors, _seed))
};
