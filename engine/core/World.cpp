#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/CloneScope.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform& t = root.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) collectSubtree(t.child(i)->gameObject(), out);
}

}  // namespace

World::World() {
    if (s_current) throw std::logic_error("[World::World] A world exists already; destroy it before making another.");
    _runState = std::make_unique<RunState>();
    s_current = this;
    GameObject::hierarchyChanged();
    _templateHandle = newScene("Templates", -1, false).handle;
    _keptHandle = newScene("DontDestroyOnLoad", -1, true).handle;
    // Like a fresh engine, start with one empty scene so objects made in code have a home.
    _activeHandle = newScene("Untitled", -1, true).handle;
}

World::~World() {
    tearDown();
    s_current = nullptr;
    GameObject::hierarchyChanged();
    // After the world is gone: nothing that the run's values destroy can reach into the run again.
    _runState.reset();
}

void World::noWorld() { throw std::logic_error("[World::current] No world exists; create an engine::World first."); }

void World::tearDown() {
    _tearingDown = true;
    // Every scene goes, kept objects and templates too; their components see onDisable and onDestroy.
    std::vector<int> handles(_sceneOrder.rbegin(), _sceneOrder.rend());
    for (int h : handles) {
        SceneData* s = mutableScene(h);
        if (!s) continue;
        auto roots = s->roots;
        for (GameObject* go : roots)
            if (!go->isDestroyed()) destroyObjectNow(*go);
    }
    _routines.clear();
    flushGraveyard();
    _objects.clear();
    _moduleLookups.clear();
    _modules.clear();
}

// ---------------------------------------------------------------- frame

void World::tick(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    _inFrame = true;
    // Destructions asked for between frames take effect before this frame runs.
    runDeferredDestroys();
    // What was enabled before the frame began starts in it; whatever is enabled later waits for the next frame.
    _starting.swap(_pendingStart);
    for (auto& m : _modules) guarded([&] { m->readInput(); });

    _time.frameCount++;
    _time.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    _time.unscaledTime += unscaledDelta;
    _time.realtimeSinceStartup += unscaledDelta;
    double scaled = std::min<double>(unscaledDelta, _time.maximumDeltaTime) * _time.timeScale;
    _time.deltaTime = static_cast<float>(scaled);
    _time.time += scaled;

    // Fixed steps: as many as the accumulated scaled time holds.
    _fixedAccumulator += scaled;
    const double step = _time.fixedDeltaTime;
    // The step is a float (1/60 rounds up by about 1e-9) and frame times are doubles: a tolerance of a
    // ten-thousandth of a step keeps a 60 Hz frame from running no step on one frame and two on another.
    const double tolerance = step * 1e-4;
    while (step > 0 && _fixedAccumulator + tolerance >= step) {
        _fixedAccumulator -= step;
        _time.fixedTime += step;
        _time.inFixedStep = true;
        runPerFrame(0, &Component::fixedUpdate);
        for (auto& m : _modules) guarded([&] { m->fixedStep(static_cast<float>(step)); });
        _time.inFixedStep = false;
    }

    for (auto& ref : _starting) {
        Component* c = ref.get();
        if (!c) continue;
        c->_startQueued = false;
        if (c->_started || !c->_activeAndEnabled) continue;
        c->_started = true;
        guarded([&] { c->start(); });
    }
    _starting.clear();

    runPerFrame(1, &Component::update);
    _routines.resumeFrameAndTimeWaits();
    for (auto& m : _modules) guarded([&] { m->afterRoutines(); });
    runPerFrame(2, &Component::lateUpdate);
    for (auto& m : _modules) guarded([&] { m->draw(); });
    _routines.resumeEndOfFrameWaits();

    runDeferredDestroys();
    runSceneOps();
    // Objects woken by a load may have destroyed themselves (a duplicate singleton): gone before the next frame.
    runDeferredDestroys();
    compactBehaviours();
    flushGraveyard();
    _inFrame = false;
}

void World::runDeferredDestroys() {
    // An onDestroy may destroy more; whatever is due by now goes in the same pass.
    bool destroyedSome = true;
    while (destroyedSome && !_pendingDestroy.empty()) {
        destroyedSome = false;
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& p : pending) {
            if (p.at > _time.time) {
                _pendingDestroy.push_back(std::move(p));
                continue;
            }
            if (Object* o = p.object.get()) {
                destroyedSome = true;
                destroyImmediate(*o);
            }
        }
    }
}

void World::runPerFrame(int list, void (Component::*callback)()) {
    // By index and up to the size at the start: a callback may add components (they wait for the next
    // frame) or remove them (their entry turns null).
    const std::vector<Component*>& entries = _perFrame[list];
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = entries[i];
        if (c && c->_started) guarded([&] { (c->*callback)(); });
    }
}

void World::compactBehaviours() {
    if (!_behaviourHoles) return;
    _behaviourHoles = false;
    for (int list = 0; list < 3; ++list) {
        std::vector<Component*>& entries = _perFrame[list];
        std::size_t w = 0;
        for (std::size_t r = 0; r < entries.size(); ++r) {
            Component* c = entries[r];
            if (!c) continue;
            c->_frameSlots[list] = static_cast<int>(w);
            entries[w++] = c;
        }
        entries.resize(w);
    }
}

void World::flushGraveyard() {
    // Objects freed here may own others in the graveyard no more: every entry is independent.
    while (!_graveyard.empty()) {
        auto batch = std::move(_graveyard);
        _graveyard.clear();
        batch.clear();
    }
}

void World::addBehaviour(Component& c) {
    static constexpr std::uint8_t BITS[3] = {FIXED_UPDATE, UPDATE, LATE_UPDATE};
    if (c._frameSlots[0] >= 0 || c._frameSlots[1] >= 0 || c._frameSlots[2] >= 0 || !c.wantsFrameCallbacks()) return;
    const std::uint8_t callbacks = c.frameCallbacks();
    for (int list = 0; list < 3; ++list) {
        if (!(callbacks & BITS[list])) continue;
        c._frameSlots[list] = static_cast<int>(_perFrame[list].size());
        _perFrame[list].push_back(&c);
    }
}

void World::removeBehaviour(Component& c) {
    bool removed = false;
    for (int list = 0; list < 3; ++list) {
        const int slot = c._frameSlots[list];
        if (slot < 0) continue;
        BL_ASSERT_INDEX(slot, _perFrame[list].size());
        BL_ASSERT(_perFrame[list][static_cast<std::size_t>(slot)] == &c, "a component's per-frame entry names another");
        _perFrame[list][static_cast<std::size_t>(slot)] = nullptr;
        c._frameSlots[list] = -1;
        removed = true;
    }
    if (!removed) return;
    _behaviourHoles = true;
    if (!_inFrame) compactBehaviours();
}

// ---------------------------------------------------------------- lifecycle

void World::refreshComponent(Component& c) {
    if (c.isDestroyed()) return;
    GameObject& go = c.gameObject();
    Ref<Component> self(c);
    bool objectActive = go.activeInHierarchy();
    if (objectActive && !c._awoken) {
        c._awoken = true;
        guarded([&] { c.awake(); });
        if (!self) return;
        objectActive = go.activeInHierarchy();
    }
    if (!objectActive && !c._routines.empty()) _routines.stopAll(c);
    bool should = objectActive && c._enabled && c._awoken;
    if (should == c._activeAndEnabled) return;
    c._activeAndEnabled = should;
    if (should) {
        addBehaviour(c);
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _pendingStart.push_back(self);
        }
        guarded([&] { c.onEnable(); });
    } else {
        removeBehaviour(c);
        guarded([&] { c.onDisable(); });
    }
}

void World::refreshTree(GameObject& root) {
    // Snapshot first: callbacks may add, move or destroy objects of this very tree.
    std::vector<GameObject*> raw;
    collectSubtree(root, raw);
    std::vector<Ref<GameObject>> objects(raw.begin(), raw.end());
    std::vector<Ref<Component>> components;
    for (auto& ref : objects) {
        GameObject* go = ref.get();
        if (!go) continue;
        components.clear();
        for (Component* c : go->components()) components.emplace_back(c);
        for (auto& cref : components)
            if (Component* c = cref.get()) refreshComponent(*c);
    }
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, std::unique_ptr<Transform> transform, Scene scene) {
    if (!transform) transform = std::make_unique<Transform>();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
    GameObject& go = *owned;
    _objects.emplace(&go, std::move(owned));
    noteComponent(go.transform());
    int handle = scene.isValid() ? scene.handle() : creationScene().handle();
    addRoot(go, handle);
    refreshTree(go);
    return go;
}

GameObject& World::createTemplate(std::string name, std::unique_ptr<Transform> transform) {
    return createObject(std::move(name), std::move(transform), templateStore());
}

Scene World::creationScene() const {
    if (_buildingHandle) return Scene(_buildingHandle);
    if (_activeHandle) return Scene(_activeHandle);
    return Scene(_keptHandle);
}

void World::addRoot(GameObject& go, int sceneHandle, int index) {
    SceneData* s = mutableScene(sceneHandle);
    if (!s) throw std::logic_error("[World::addRoot] The target scene is not loaded; load it or use another scene.");
    go._sceneHandle = sceneHandle;
    GameObject::hierarchyChanged();
    if (index < 0 || index > static_cast<int>(s->roots.size())) s->roots.push_back(&go);
    else s->roots.insert(s->roots.begin() + index, &go);
}

void World::removeRoot(GameObject& go) {
    if (SceneData* s = mutableScene(go._sceneHandle)) std::erase(s->roots, &go);
    GameObject::hierarchyChanged();
}

int World::rootIndex(const GameObject& go) const {
    const SceneData* s = sceneData(go._sceneHandle);
    if (!s) return 0;
    auto it = std::find(s->roots.begin(), s->roots.end(), &go);
    return it == s->roots.end() ? 0 : static_cast<int>(it - s->roots.begin());
}

void World::setRootIndex(GameObject& go, int index) {
    int handle = go._sceneHandle;
    removeRoot(go);
    SceneData* s = mutableScene(handle);
    BL_ASSERT(s, "a root object's scene is not loaded");
    addRoot(go, handle, std::clamp(index, 0, static_cast<int>(s->roots.size())));
}

void World::reparent(GameObject& go, Transform* parent, bool worldPositionStays) {
    Transform& t = go.transform();
    glm::vec3 pos = t.position();
    glm::quat rot = t.rotation();
    glm::vec3 scale = t.lossyScale();
    int oldScene = go.scene().handle();
    if (t._parent) t.detachFromParent();
    else removeRoot(go);
    if (parent) {
        t._parent = parent;
        parent->_children.push_back(&t);
        t.notePlacementHooks();
        GameObject::hierarchyChanged();
    } else {
        addRoot(go, oldScene);
    }
    if (worldPositionStays) {
        t._localPosition = parent ? glm::vec3(parent->worldToLocalMatrix() * glm::vec4(pos, 1.0f)) : pos;
        t._localRotation = parent ? glm::normalize(glm::inverse(parent->rotation()) * rot) : rot;
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) t._localScale[i] = ps[i] != 0.0f ? scale[i] / ps[i] : scale[i];
    }
    t.markDirty();
    refreshTree(go);
}

GameObject& World::cloneTree(const GameObject& original, CloneScope& scope) {
    auto transform = std::unique_ptr<Transform>(static_cast<Transform*>(original.transform().clone().release()));
    auto owned = std::unique_ptr<GameObject>(new GameObject(original._name, std::move(transform)));
    GameObject& copy = *owned;
    _objects.emplace(&copy, std::move(owned));
    noteComponent(copy.transform());
    copy._tag = original._tag;
    copy._layer = original._layer;
    copy._activeSelf = original._activeSelf;
    scope.mapObject(original, copy);
    scope.mapObject(original.transform(), copy.transform());
    for (std::size_t i = 1; i < original._components.size(); ++i) {
        const Component& c = *original._components[i];
        if (c.isDestroyed()) continue;
        auto clone = c.clone();
        scope.mapObject(c, *clone);
        clone->_gameObject = &copy;
        copy._components.push_back(std::move(clone));
        noteComponent(*copy._components.back());
    }
    Transform& t = original.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = cloneTree(t.child(i)->gameObject(), scope);
        child.transform()._parent = &copy.transform();
        copy.transform()._children.push_back(&child.transform());
        child.transform().notePlacementHooks();
    }
    return copy;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent, std::optional<glm::vec3> position,
                               std::optional<glm::quat> rotation) {
    if (original.isDestroyed())
        throw std::logic_error("[World::instantiate] The template '" + original.name() + "' is destroyed; keep templates alive while you copy them.");
    if (parent && parent->isDestroyed())
        throw std::logic_error("[World::instantiate] The parent of the copy of '" + original.name() + "' is destroyed; pick a live parent.");
    GameObject* copy;
    {
        CloneScope scope;
        copy = &cloneTree(original, scope);
        scope.remap();
    }
    Transform& t = copy->transform();
    if (parent) {
        t._parent = parent;
        parent->_children.push_back(&t);
        t.notePlacementHooks();
        GameObject::hierarchyChanged();
    } else {
        addRoot(*copy, creationScene().handle());
    }
    t.markDirty();
    if (position) t.setPosition(*position);
    if (rotation) t.setRotation(*rotation);
    refreshTree(*copy);
    return *copy;
}

void World::destroy(Object& object, float delaySeconds) {
    if (object.isDestroyed()) return;
    // Refused here, where the mistake is, rather than at the frame's end.
    if (auto* t = dynamic_cast<Transform*>(&object); t && !t->gameObject()._beingDestroyed)
        throw std::logic_error("[World::destroy] A Transform cannot be destroyed on its own; destroy its GameObject instead.");
    _pendingDestroy.push_back({Ref<Object>(&object), _time.time + std::max(0.0f, delaySeconds)});
}

void World::destroyImmediate(Object& object) {
    if (object.isDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) destroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(&object)) destroyComponentNow(*c);
}

void World::destroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c) && !c.gameObject()._beingDestroyed)
        throw std::logic_error("[World::destroyImmediate] A Transform cannot be destroyed on its own; destroy its GameObject instead.");
    GameObject& go = c.gameObject();
    Ref<Component> self(c);
    _routines.stopAll(c);
    if (c._activeAndEnabled) {
        c._activeAndEnabled = false;
        removeBehaviour(c);
        guarded([&] { c.onDisable(); });
    }
    if (!self) return;
    if (c._awoken) guarded([&] { c.onDestroy(); });
    if (!self) return;
    c.markDestroyed();
    GameObject::componentsChanged();
    auto it = std::find_if(go._components.begin(), go._components.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go._components.end()) {
        _graveyard.push_back(std::move(*it));
        go._components.erase(it);
    }
}

void World::destroyObjectNow(GameObject& root) {
    if (root._beingDestroyed || root.isDestroyed()) return;
    std::vector<GameObject*> tree;
    collectSubtree(root, tree);
    for (GameObject* go : tree) go->_beingDestroyed = true;
    GameObject::hierarchyChanged();
    // Disable everything first, then destroy: no component sees a half-destroyed tree while disabling.
    for (GameObject* go : tree) {
        for (Component* c : go->components()) {
            _routines.stopAll(*c);
            if (c->_activeAndEnabled) {
                c->_activeAndEnabled = false;
                removeBehaviour(*c);
                guarded([&] { c->onDisable(); });
            }
        }
    }
    for (GameObject* go : tree)
        for (Component* c : go->components())
            if (c->_awoken && !c->isDestroyed()) guarded([&] { c->onDestroy(); });

    Transform& t = root.transform();
    if (t._parent) t.detachFromParent();
    else removeRoot(root);
    // Collect again: the callbacks may have added children to this tree.
    tree.clear();
    collectSubtree(root, tree);
    for (GameObject* go : tree) {
        go->_beingDestroyed = true;
        GameObject::hierarchyChanged();
        for (auto& c : go->_components) {
            _routines.stopAll(*c);
            c->markDestroyed();
        }
        go->markDestroyed();
        go->_transform->_children.clear();
        go->_transform->_parent = nullptr;
        go->_transform->_rotationDirty = true;
        auto it = _objects.find(go);
        if (it != _objects.end()) {
            _graveyard.push_back(std::move(it->second));
            _objects.erase(it);
        }
    }
}

void World::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root._sceneHandle == _keptHandle || root.isTemplate()) return;
    removeRoot(root);
    addRoot(root, _keptHandle);
    // Kept while its scene is still being built, it is live from now on and wakes here.
    refreshTree(root);
}

void World::visitLoaded(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    forEachLoaded(visit, includeInactive);
}

bool World::walkTree(GameObject& go, VisitorRef visit, bool includeInactive) const {
    if (!includeInactive && !go.activeInHierarchy()) return true;
    if (!visit.call(visit.visitor, go)) return false;
    // By index: the visit may add or remove children of this very object.
    Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (!walkTree(t.child(i)->gameObject(), visit, includeInactive)) return false;
    return true;
}

void World::walkLoaded(VisitorRef visit, bool includeInactive) const {
    std::vector<GameObject*> roots;
    for (int h : _sceneOrder) {
        const SceneData* s = sceneData(h);
        if (!s || !s->loaded) continue;
        // A copy: the visit may add or remove roots of this scene.
        roots.assign(s->roots.begin(), s->roots.end());
        for (GameObject* go : roots)
            if (!walkTree(*go, visit, includeInactive)) return;
    }
}

World::TypeTrack& World::trackType(bool (*matches)(Component*)) const {
    auto track = std::make_unique<TypeTrack>();
    track->matches = matches;
    // Whatever exists already, templates and inactive objects too: any of them may become active later.
    for (const auto& [go, owned] : _objects)
        for (const auto& c : go->_components)
            if (!c->isDestroyed() && matches(c.get())) track->members.emplace_back(c.get());
    _tracks.push_back(std::move(track));
    return *_tracks.back();
}

void World::noteComponent(Component& component) {
    for (const auto& track : _tracks)
        if (track->matches(&component)) track->members.emplace_back(&component);
}

const std::vector<Component*>& World::activeInOrder(TypeTrack& track) const {
    std::erase_if(track.members, [](const Ref<Component>& r) { return r.empty(); });
    // What the depth-first walk would find: enabled, on an object active in the hierarchy (which
    // also means a loaded scene that is not the template store).
    struct Placed {
        std::vector<int> path;  // scene, root, child indices down to the object, then the component
        Component* component;
    };
    std::vector<Placed> placed;
    for (const Ref<Component>& r : track.members) {
        Component* c = r.get();
        if (!c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        Placed p{{}, c};
        const GameObject& go = c->gameObject();
        const auto& own = go._components;
        // Below every child index: an object's own components come before its children's.
        const auto index = std::find_if(own.begin(), own.end(), [&](const auto& o) { return o.get() == c; }) - own.begin();
        p.path.push_back(static_cast<int>(index) - std::numeric_limits<int>::max());
        const Transform* t = &go.transform();
        for (const Transform* parent = t->parent(); parent; t = parent, parent = t->parent()) {
            const auto& siblings = parent->_children;
            p.path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
        }
        const GameObject& root = t->gameObject();
        p.path.push_back(rootIndex(root));
        p.path.push_back(static_cast<int>(std::find(_sceneOrder.begin(), _sceneOrder.end(), root._sceneHandle) - _sceneOrder.begin()));
        std::reverse(p.path.begin(), p.path.end());
        placed.push_back(std::move(p));
    }
    // A parent's path is a prefix of its children's, so the lexicographic order is the walk's.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.path < b.path; });
    track.active.clear();
    for (const Placed& p : placed) track.active.push_back(p.component);
    return track.active;
}

// ---------------------------------------------------------------- scenes

World::SceneData& World::newScene(const std::string& name, int buildIndex, bool loaded) {
    auto s = std::make_unique<SceneData>();
    s->handle = _nextSceneHandle++;
    s->name = name;
    s->buildIndex = buildIndex;
    s->loaded = loaded;
    GameObject::hierarchyChanged();
    SceneData& ref = *s;
    _scenes.emplace(ref.handle, std::move(s));
    _sceneOrder.push_back(ref.handle);
    return ref;
}

const World::SceneData* World::sceneData(int handle) const {
    auto it = _scenes.find(handle);
    return it == _scenes.end() ? nullptr : it->second.get();
}

World::SceneData* World::mutableScene(int handle) {
    auto it = _scenes.find(handle);
    return it == _scenes.end() ? nullptr : it->second.get();
}

bool World::sceneLoadedFlag(int handle) const {
    const SceneData* s = sceneData(handle);
    return s && s->loaded;
}

void World::setBuildList(std::vector<SceneDefinition> scenes) { _buildList = std::move(scenes); }

int World::buildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < _buildList.size(); ++i)
        if (_buildList[i].name == name) return static_cast<int>(i);
    return -1;
}

void World::loadScene(const std::string& name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("[World::loadScene] Scene '" + name + "' is not in the build list; add it with setBuildList.");
        return;
    }
    loadScene(index, mode);
}

void World::loadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::error("[World::loadScene] Build index " + std::to_string(buildIndex) + " is outside the build list of " +
                   std::to_string(_buildList.size()) + " scenes.");
        return;
    }
    // Inside a frame the callers' own objects may be torn down, so the load waits for the frame's end;
    // so does a load asked for while another one builds or wakes its scene.
    if (_inFrame || _loadDepth > 0) _pendingLoads.emplace_back(buildIndex, mode);
    else performLoad(buildIndex, mode);
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("[World::loadSceneAsync] Scene '" + name + "' is not in the build list; add it with setBuildList.");
        return nullptr;
    }
    return loadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::error("[World::loadSceneAsync] Build index " + std::to_string(buildIndex) + " is outside the build list of " +
                   std::to_string(_buildList.size()) + " scenes.");
        return nullptr;
    }
    SceneOp op{SceneOp::Kind::Load, buildIndex, mode, 0, 0, std::make_shared<AsyncOperation>()};
    _sceneOps.push_back(op);
    return op.op;
}

std::shared_ptr<AsyncOperation> World::unloadSceneAsync(Scene scene) {
    const SceneData* s = sceneData(scene.handle());
    if (!s || !s->loaded || scene.handle() == _keptHandle) {
        Log::error("[World::unloadSceneAsync] The scene is not loaded; only loaded scenes can be unloaded.");
        return nullptr;
    }
    SceneOp op{SceneOp::Kind::Unload, -1, LoadSceneMode::Additive, scene.handle(), 0, std::make_shared<AsyncOperation>()};
    _sceneOps.push_back(op);
    return op.op;
}

void World::runSceneOps() {
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    for (auto& [index, mode] : loads) performLoad(index, mode);
    // One asynchronous operation at a time, in the order they were asked for.
    if (_sceneOps.empty()) return;
    SceneOp& op = _sceneOps.front();
    op.framesElapsed++;
    if (op.kind == SceneOp::Kind::Unload) {
        auto async = op.op;
        int handle = op.sceneHandle;
        _sceneOps.erase(_sceneOps.begin());
        if (sceneLoadedFlag(handle)) unloadNow(handle);
        async->complete();
        return;
    }
    float progress = std::min(0.9f, 0.9f * static_cast<float>(op.framesElapsed) / static_cast<float>(_asyncLoadFrames));
    op.op->_progress = progress;
    if (progress >= 0.9f && op.op->allowSceneActivation()) {
        auto async = op.op;
        int index = op.buildIndex;
        LoadSceneMode mode = op.mode;
        _sceneOps.erase(_sceneOps.begin());
        performLoad(index, mode);
        async->complete();
    }
}

Scene World::createScene(const std::string& name) {
    if (sceneByName(name).isValid()) {
        Log::error("[World::createScene] A scene named '" + name + "' is loaded already; pick another name.");
        return {};
    }
    return Scene(newScene(name, -1, true).handle);
}

void World::performLoad(int buildIndex, LoadSceneMode mode) {
    struct Depth {
        int& n;
        explicit Depth(int& depth) : n(++depth) {}
        ~Depth() { --n; }
    } depth(_loadDepth);
    const int previousActive = _activeHandle;
    if (mode == LoadSceneMode::Single) {
        std::vector<int> handles;
        for (int h : _sceneOrder)
            if (h != _keptHandle && h != _templateHandle && sceneLoadedFlag(h)) handles.push_back(h);
        // The scenes go one by one, but the active scene changes once: from the old one to the new.
        for (int h : handles) unloadNow(h, false);
    }
    const SceneDefinition& def = _buildList[static_cast<std::size_t>(buildIndex)];
    SceneData& s = newScene(def.name, buildIndex, false);
    int handle = s.handle;
    int previousBuilding = _buildingHandle;
    _buildingHandle = handle;
    if (def.build) {
        try {
            def.build(Scene(handle));
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
    }
    _buildingHandle = previousBuilding;
    SceneData* loaded = mutableScene(handle);
    loaded->loaded = true;
    GameObject::hierarchyChanged();
    // Objects wake up only now, depth first in scene order, before anyone hears of the load.
    auto roots = loaded->roots;
    for (GameObject* go : roots)
        if (!go->isDestroyed()) refreshTree(*go);
    if (mode == LoadSceneMode::Single) {
        _activeHandle = handle;
        activeSceneChanged.emitGuarded(Scene(previousActive), Scene(handle));
    } else if (!sceneLoadedFlag(_activeHandle)) {
        setActiveScene(Scene(handle));
    }
    sceneLoaded.emitGuarded(Scene(handle), mode);
}

void World::unloadNow(int handle, bool moveActive) {
    SceneData* s = mutableScene(handle);
    if (!s) return;
    auto roots = s->roots;
    for (GameObject* go : roots)
        if (!go->isDestroyed()) destroyObjectNow(*go);
    Scene scene(handle);
    bool wasActive = handle == _activeHandle;
    for (auto& m : _modules) guarded([&] { m->onSceneUnloaded(scene); });
    // The handle stays valid for the listeners, then the scene is gone.
    s->loaded = false;
    GameObject::hierarchyChanged();
    sceneUnloaded.emitGuarded(scene);
    _scenes.erase(handle);
    GameObject::hierarchyChanged();
    std::erase(_sceneOrder, handle);
    if (wasActive) {
        _activeHandle = 0;
        if (!moveActive) return;
        for (int h : _sceneOrder)
            if (h != _keptHandle && h != _templateHandle && sceneLoadedFlag(h)) {
                setActiveScene(Scene(h));
                break;
            }
    }
}

bool World::setActiveScene(Scene scene) {
    if (!sceneLoadedFlag(scene.handle()) || scene.handle() == _keptHandle || scene.handle() == _templateHandle) return false;
    if (scene.handle() == _activeHandle) return true;
    Scene old(_activeHandle);
    _activeHandle = scene.handle();
    activeSceneChanged.emitGuarded(old, scene);
    return true;
}

std::vector<Scene> World::loadedScenes() const {
    std::vector<Scene> out;
    for (int h : _sceneOrder)
        if (h != _keptHandle && h != _templateHandle && sceneLoadedFlag(h)) out.emplace_back(h);
    return out;
}

Scene World::sceneByName(const std::string& name) const {
    for (int h : _sceneOrder) {
        const SceneData* s = sceneData(h);
        if (s && s->loaded && s->name == name && h != _keptHandle) return Scene(h);
    }
    return {};
}

// ---------------------------------------------------------------- application

void World::broadcast(const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> all;
    visitLoaded([&](GameObject& go) {
        for (Component* c : go.components()) all.emplace_back(c);
        return true;
    });
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) guarded([&] { call(*c); });
}

void World::quit() {
    if (_quitting) return;
    // Quit callbacks run before anything is torn down; lookups made after them see the run as quitting.
    broadcast([](Component& c) { c.onApplicationQuit(); });
    _quitting = true;
    _quitRequested = true;
}

void World::setFocus(bool hasFocus) {
    broadcast([hasFocus](Component& c) { c.onApplicationFocus(hasFocus); });
}

void World::setPaused(bool paused) {
    broadcast([paused](Component& c) { c.onApplicationPause(paused); });
}

}  // namespace engine
