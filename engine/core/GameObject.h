#pragma once
// A scene object: name, tag, layer, active flag, one Transform and an ordered list of components.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
public:
    // A new active object in the scene being built, or else in the active scene.
    static GameObject& create(std::string name = "GameObject");
    static GameObject& create(std::string name, Scene scene);
    // A new object whose transform is of a derived kind (a UI rectangle, say).
    static GameObject& create(std::string name, std::unique_ptr<Transform> transform, Scene scene = {});
    // A template lives outside every scene: it never wakes up and no search finds it; instantiate copies it.
    static GameObject& createTemplate(std::string name);

    ~GameObject() override;

    std::string name() const override { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) {
        _tag = std::move(tag);
        hierarchyChanged();
    }
    bool compareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void setLayer(int layer);  // 0..31

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const {
        if (_activeEpoch != s_hierarchyEpoch) {
            _activeCached = computeActiveInHierarchy();
            _activeEpoch = s_hierarchyEpoch;
        }
        return _activeCached;
    }
    void setActive(bool active);
    // Moves on with anything that can change what a search of the loaded objects by tag or activity
    // finds, so a caller may keep a search's answer until it does.
    static std::uint64_t hierarchyEpoch() { return s_hierarchyEpoch; }
    // Moves on whenever a component joins an object, is destroyed, or changes its enabled flag: with
    // hierarchyEpoch() it tells when a search over the loaded objects could answer otherwise.
    static std::uint64_t componentsEpoch() { return s_componentsEpoch; }

    Transform& transform() const { return *_transform; }
    Scene scene() const;
    bool isTemplate() const;
    // Kept across single scene loads; only a root object can be kept (its children go with it).
    bool keptAcrossLoads() const;

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T> T* getComponent() const {
        for (const auto& c : _components)
            if (auto* t = componentCast<T>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = componentCast<T>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked for.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visitTree(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visitTree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parentObject())
            if (T* c = go->getComponent<T>()) return c;
        return nullptr;
    }
    GameObject* parentObject() const;

    std::vector<Component*> components() const;
    std::size_t componentCount() const { return _components.size(); }

    // Searches over the loaded scenes (active objects only).
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, std::unique_ptr<Transform> transform);

    Component& attach(std::unique_ptr<Component> component);
    // Anything that can change an object's active-in-hierarchy answer (own flag, parent, scene,
    // a scene's loaded flag, destruction) moves this on; each object keeps its answer until it does.
    static void hierarchyChanged() { ++s_hierarchyEpoch; }
    bool computeActiveInHierarchy() const;
    // Calls visit(go) depth first; visit returns false to stop.
    bool visitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _beingDestroyed = false;
    int _sceneHandle = 0;  // meaningful on roots; children follow their root
    Transform* _transform = nullptr;  // owned by _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    static inline std::uint64_t s_hierarchyEpoch = 1;
    static inline std::uint64_t s_componentsEpoch = 1;
    static void componentsChanged() { ++s_componentsEpoch; }
    mutable std::uint64_t _activeEpoch = 0;  // epoch of _activeCached; 0 never matches
    mutable bool _activeCached = false;
};

}  // namespace engine

namespace engine {

// Asked by most components every frame: inline once GameObject is complete.
inline Transform& Component::transform() const { return _gameObject->transform(); }

template <class T> T* Component::getComponent() const { return _gameObject->getComponent<T>(); }
template <class T> std::vector<T*> Component::getComponents() const { return _gameObject->getComponents<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return _gameObject->getComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return _gameObject->getComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
