#pragma once
// A small disc with a number over each group of the land in play: how many characters it carries, in its
// side's colour. The badges are UI on an overlay canvas, so they face the camera and keep one size at any
// distance; content gives a fixed set of them (discs first, numbers after, so that all discs draw in one
// call and all numbers in another), and the ones without a group hide.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <vector>

#include "game/battle/ControlGroup.h"

class GroupBadges : public engine::Component {
    BL_COMPONENT(GroupBadges)
public:
    // The badge showing `group`, as its disc; null when none does.
    engine::Image* discOf(const ControlGroup& group) const;
    engine::Text* numberOf(const ControlGroup& group) const;
    float above() const { return _above; }

    void lateUpdate() override;

private:
    void hideFrom(std::size_t first);

    std::vector<engine::Ref<engine::Image>> _discs;
    std::vector<engine::Ref<engine::Text>> _numbers;  // one per disc, drawn over it
    float _above = 3.4f;                              // world units over the group's centre: over the heads
    float _aside = 0.0f;                              // and to its right (world +x), clear of the player's aim line
    engine::Color _playerColor{0.05f, 0.22f, 0.9f, 1.0f};
    engine::Color _opponentColor{0.88f, 0.05f, 0.08f, 1.0f};

    std::vector<engine::Ref<ControlGroup>> _shownGroups;  // the group of each slot this frame
    std::vector<int> _shownCounts;                         // the number each slot's text holds

    BOOST_DESCRIBE_CLASS(GroupBadges, (engine::Component), (), (), (_discs, _numbers, _above, _aside, _playerColor, _opponentColor))
};
