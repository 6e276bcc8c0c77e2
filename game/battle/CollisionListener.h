#pragma once
// Relays every contact of its object as a contact event, bubbling up the hierarchy from that object:
// "ON_COLLISION_ENTER"/"ON_COLLISION_EXIT" (engine::Collision) and
// "ON_TRIGGER_ENTER"/"ON_TRIGGER_EXIT" (the other collider).
#include "engine/core/Component.h"

class CollisionListener : public engine::Component {
    BL_COMPONENT(CollisionListener)
public:
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    bool wantsFrameCallbacks() const override { return false; }
};
