#pragma once
// Where a land's battle camera marker stands for the screen's shape. A phone held upright frames the
// arena close, filling the width, with room under the player's back row for a full pull; on a screen
// wider than tall the same view would lose the far end under the score header, so the marker stands
// further back there. The camera's flight reads the marker as it goes, so it arrives at the right one.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

class BattleFraming : public engine::Component {
    BL_COMPONENT(BattleFraming)
public:
    // The marker's local position for a screen of this size.
    glm::vec3 positionFor(int width, int height) const { return width > height ? _landscape : _portrait; }

    void setPositions(const glm::vec3& portrait, const glm::vec3& landscape) {
        _portrait = portrait;
        _landscape = landscape;
    }

    void onEnable() override;
    void update() override;

private:
    void place();

    glm::vec3 _portrait{0.0f};
    glm::vec3 _landscape{0.0f};

    BOOST_DESCRIBE_CLASS(BattleFraming, (engine::Component), (), (), (_portrait, _landscape))
};
