#pragma once
// Helpers called on a component (the "child"). The event helpers use the child's scene object as listener
// key and as sender, and do nothing once the application has begun to quit or when no dispatcher exists,
// so listeners that unregister while the engine tears a scene down do not fail.
#include "framework/core/Dispatcher.h"
#include "framework/core/Event.h"
#include "framework/core/EventHandler.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace Tovik::TovikExtensions {

namespace detail {
// The dispatcher the helpers talk to, or null while quitting or when there is none.
inline Dispatcher* liveDispatcher() {
    if (engine::Application::isQuitting()) return nullptr;
    return Dispatcher::instance();
}
}  // namespace detail

template <class T> void addListener(engine::Component& child, std::string_view eventName, const EventHandler<T>& handler) {
    if (Dispatcher* dispatcher = detail::liveDispatcher()) dispatcher->add<T>(eventName, child.gameObject(), handler);
}

template <class T> void removeListener(engine::Component& child, std::string_view eventName, const EventHandler<T>& handler) {
    if (Dispatcher* dispatcher = detail::liveDispatcher()) dispatcher->remove<T>(eventName, child.gameObject(), handler);
}

template <class T> void dispatchEvent(engine::Component& child, Event<T>& e, bool localPropagation = false) {
    if (Dispatcher* dispatcher = detail::liveDispatcher()) dispatcher->dispatch<T>(&child.gameObject(), e, localPropagation);
}

template <class T> void propagateEvent(engine::Component& child, Event<T>& e) {
    if (Dispatcher* dispatcher = detail::liveDispatcher()) dispatcher->propagate<T>(&child.gameObject(), e);
}

// The child's object's component of type T, added when there is none; null once quitting.
template <class T> T* GetOrAddComponent(engine::Component& child) {
    if (engine::Application::isQuitting()) return nullptr;
    if (T* existing = child.getComponent<T>()) return existing;
    return &child.gameObject().addComponent<T>();
}

// Local scale = (scale, scale, scale).
void setScale(engine::Transform& transform, float scale);
// Each replaces one coordinate of the world position and returns that coordinate's previous value.
float setX(engine::Transform& transform, float value);
float setY(engine::Transform& transform, float value);
float setZ(engine::Transform& transform, float value);
// A uniform random float between range.x and range.y, both included.
float random(const glm::vec2& range);

}  // namespace Tovik::TovikExtensions
