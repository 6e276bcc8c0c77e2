/*
 * Turns the physics callbacks of its object into named events and sends them up the hierarchy
 * through one shared helper. Nothing is stored between callbacks.
 */
#include "game/battle/CollisionListener.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace {

// The event is a local that dies when this returns, so a handler that needs the data later must
// copy it. T sets the payload type: handlers get an engine::Collision for collisions and a Ref to
// the other collider for triggers.
template <class T> void bubble(engine::Component& from, std::string_view name, T data) {
    Tovik::Event<T> e(name, std::move(data));
    Tovik::TovikExtensions::propagateEvent(from, e);
}

}  // namespace

void CollisionListener::onCollisionEnter(const engine::Collision& collision) {
    bubble<engine::Collision>(*this, Tovik::Events::ON_COLLISION_ENTER, collision);
}

void CollisionListener::onCollisionExit(const engine::Collision& collision) {
    bubble<engine::Collision>(*this, Tovik::Events::ON_COLLISION_EXIT, collision);
}

void CollisionListener::onTriggerEnter(engine::Collider& other) {
    bubble<engine::Ref<engine::Collider>>(*this, Tovik::Events::ON_TRIGGER_ENTER, engine::Ref<engine::Collider>(&other));
}

void CollisionListener::onTriggerExit(engine::Collider& other) {
    bubble<engine::Ref<engine::Collider>>(*this, Tovik::Events::ON_TRIGGER_EXIT, engine::Ref<engine::Collider>(&other));
}
