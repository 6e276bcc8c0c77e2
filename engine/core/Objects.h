#pragma once
// The engine's object functions, callable from anywhere in the game: copy, destroy, keep, find.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <optional>

namespace engine {

// Deep copy of a template tree; references inside the tree point at the copies.
inline GameObject& instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::current().instantiate(original, parent);
}
inline GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent = nullptr) {
    return World::current().instantiate(original, parent, position, rotation);
}
// Copy of the tree that holds `component`; returns the copy's matching component.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T& instantiate(const T& component, Transform* parent = nullptr) {
    const GameObject& original = component.gameObject();
    GameObject& copy = World::current().instantiate(original, parent);
    auto originals = original.components();
    auto copies = copy.components();
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        if (originals[i] == &component) return static_cast<T&>(*copies[i]);
    throw std::logic_error("[engine::instantiate] The copied component was not found in the copy.");
}
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T& instantiate(const T& component, const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr) {
    T& copy = instantiate(component, parent);
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    return copy;
}

// Takes effect at the end of the frame (or after `delaySeconds` of game time); asked for between frames,
// before the next frame runs. The object stays readable until then.
inline void destroy(Object& object, float delaySeconds = 0.0f) { World::current().destroy(object, delaySeconds); }
inline void destroyImmediate(Object& object) { World::current().destroyImmediate(object); }
inline void dontDestroyOnLoad(GameObject& object) { World::current().dontDestroyOnLoad(object); }

template <class T> T* findObjectOfType(bool includeInactive = false) {
    return World::current().findObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return World::current().findObjectsOfType<T>(includeInactive);
}

}  // namespace engine
