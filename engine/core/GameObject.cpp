/*
 * Builds game objects, keeps their component lists and answers whether they are active, handing
 * creation, refreshes and searches to the current World. The active answer combines an object's
 * own flag, its ancestors and the root's scene, and is cached against a shared epoch. setActive
 * moves that epoch before it asks the World to refresh the tree, so activity read during the
 * refresh is computed anew.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <stdexcept>
#include <string>

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : _name(std::move(name)) {
    // Both uses of the pointer come before the move into _components, which leaves the parameter
    // null.
    _transform = transform.get();
    transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::create(std::string name) { return World::current().createObject(std::move(name), nullptr, Scene()); }

GameObject& GameObject::create(std::string name, Scene scene) {
    return World::current().createObject(std::move(name), nullptr, scene);
}

GameObject& GameObject::create(std::string name, std::unique_ptr<Transform> transform, Scene scene) {
    return World::current().createObject(std::move(name), std::move(transform), scene);
}

GameObject& GameObject::createTemplate(std::string name) { return World::current().createTemplate(std::move(name)); }

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("[GameObject::setLayer] Layer " + std::to_string(layer) + " of '" + _name + "' is outside 0..31.");
    _layer = layer;
}

bool GameObject::computeActiveInHierarchy() const {
    if (!_activeSelf || _beingDestroyed) return false;
    // Asks the parent through its cache, so one call fills the answers of the ancestors it
    // reaches, and siblings asked in the same epoch reuse them. Only a root goes on to the scene
    // test below.
    if (Transform* p = _transform->parent()) return p->gameObject().activeInHierarchy();
    return World::current().sceneLoadedFlag(_sceneHandle) && _sceneHandle != World::current().templateStore().handle();
}

void GameObject::setActive(bool active) {
    // Setting the same value leaves the epoch alone, so cached answers stay good.
    if (_activeSelf == active) return;
    _activeSelf = active;
    hierarchyChanged();
    if (!_beingDestroyed) World::current().refreshTree(*this);
}

Scene GameObject::scene() const {
    const Transform* t = _transform;
    while (t->parent()) t = t->parent();
    return Scene(t->gameObject()._sceneHandle);
}

bool GameObject::isTemplate() const { return scene() == World::current().templateStore(); }
bool GameObject::keptAcrossLoads() const { return scene() == World::current().keptScene(); }

Component& GameObject::attach(std::unique_ptr<Component> component) {
    if (isDestroyed() || _beingDestroyed)
        throw std::logic_error("[GameObject::addComponent] '" + _name + "' is destroyed; components can only join live objects.");
    if (dynamic_cast<Transform*>(component.get()))
        throw std::logic_error("[GameObject::addComponent] '" + _name + "' has its Transform already; an object holds exactly one.");
    // The reference stays good after the move, and when the vector grows, because only the
    // unique_ptr changes place, not the component.
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    componentsChanged();
    World::current().noteComponent(c);
    if (activeInHierarchy()) World::current().refreshComponent(c);
    return c;
}

GameObject* GameObject::parentObject() const {
    Transform* p = _transform->parent();
    return p ? &p->gameObject() : nullptr;
}

bool GameObject::visitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    // An inactive subtree is skipped but reports true, so the walk goes on with its siblings;
    // false is kept for a visitor that wants the whole walk to end.
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (std::size_t i = 0; i < _transform->childCount(); ++i)
        if (!_transform->child(i)->gameObject().visitTree(includeInactive, visit)) return false;
    return true;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(_components.size());
    // Destroyed components can still sit in the list, so the result may be shorter than
    // componentCount() and its indexes may differ from those of _components.
    for (const auto& c : _components)
        if (!c->isDestroyed()) out.push_back(c.get());
    return out;
}

GameObject* GameObject::find(std::string_view name) {
    GameObject* found = nullptr;
    World::current().visitLoaded([&](GameObject& go) {
        if (go.name() == name) found = &go;
        // False once a match is held ends the search, so the first match in visiting order wins.
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    World::current().visitLoaded([&](GameObject& go) {
        if (go.compareTag(tag)) found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::current().visitLoaded([&](GameObject& go) {
        if (go.compareTag(tag)) out.push_back(&go);
        return true;
    });
    return out;
}

}  // namespace engine
