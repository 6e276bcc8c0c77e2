#pragma once
// A ring that pulses on the land to play next, in the map view only: it sits on the opponent's half of
// the current land of the continent in play and breathes in size and opacity.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

class LevelItem;

class LandMarker : public engine::Component {
    BL_COMPONENT(LandMarker)
public:
    static constexpr float PULSE_SECONDS = 1.2f;  // one breath
    static constexpr float PULSE_SCALE = 0.14f;   // share of the size it grows and shrinks by
    static constexpr float LOWEST_ALPHA = 0.55f;
    static constexpr float HIGHEST_ALPHA = 1.0f;

    // The land the marker points at this frame; none when it is hidden.
    LevelItem* target() const;
    bool shown() const;

    void lateUpdate() override;

private:
    float _height = 0.15f;  // over the land's top
    float _size = 1.0f;     // the ring's scale at rest

    BOOST_DESCRIBE_CLASS(LandMarker, (engine::Component), (), (), (_height, _size))
};
