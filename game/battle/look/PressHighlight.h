#pragma once
// A glowing ring on the floor around the group that a press would take: the player's ready group under
// the pointer (the one GroupController::rayForDetectGroup picks), while hovering with a mouse and while a
// finger holds it. Only the fight shows it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include "game/battle/ControlGroup.h"
#include "game/battle/GroupController.h"

class PressHighlight : public engine::Component {
    BL_COMPONENT(PressHighlight)
public:
    // The group the ring surrounds now; null when it is hidden.
    ControlGroup* highlighted() const { return _highlighted.get(); }
    // The group a press at the pointer would pick, or the one held: a ready group of the player's.
    static ControlGroup* groupUnderPointer(const GroupController& controller);

    void setController(GroupController* controller) { _controller = controller; }
    void setRing(engine::GameObject* ring) { _ring = ring; }

    void lateUpdate() override;

private:
    void hide();

    engine::Ref<GroupController> _controller;
    engine::Ref<engine::GameObject> _ring;  // a flat quad centred on its object; its width is the disc's
    float _scale = 1.35f;                   // the ring's width against the group's collider
    float _lift = 0.06f;                    // over the floor, above the shadow and the cooldown ring

    engine::Ref<ControlGroup> _highlighted;

    BOOST_DESCRIBE_CLASS(PressHighlight, (engine::Component), (), (), (_controller, _ring, _scale, _lift))
};
