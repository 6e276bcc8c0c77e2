#pragma once
// The running world: every object and scene, the clocks, the frame loop and the engine modules.
// Exactly one exists at a time; the apps and each test make their own.
//
// One frame: input; time; fixed steps (fixedUpdate, physics, contacts); start; update;
// routines waiting for a frame or time; tweens; lateUpdate; draw; end-of-frame routines;
// deferred destructions; scene operations (and the destructions their objects ask for).
// Destructions asked for between frames take effect before the next frame runs.
#include "engine/core/AsyncOperation.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class RunState;

struct SceneDefinition {
    std::string name;
    std::function<void(Scene)> build;  // creates the scene's objects; they wake up after it returns
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Asked many times a frame (bodies, run values, frameShown): inline, the error out of line.
    static World& current() {
        if (!s_current) [[unlikely]]
            noWorld();
        return *s_current;
    }
    static bool exists() { return s_current != nullptr; }
    // What lives for this run: the object registry and every run-scoped value (engine/core/RunState.h).
    RunState& runState() { return *_runState; }

    // ---- frame ----
    void tick(double unscaledDelta);
    bool inFrame() const { return _inFrame; }
    TimeState& timeState() { return _time; }
    const TimeState& timeState() const { return _time; }
    RoutineScheduler& routines() { return _routines; }

    // ---- modules ----
    template <class M, class... Args> M& addModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        _modules.push_back(std::move(m));
        _moduleLookups.clear();
        return ref;
    }
    // The module of type M, made on first use (modules that every world has: tweens, physics, input).
    template <class M> M& moduleOrAdd() {
        if (M* m = module<M>()) return *m;
        return addModule<M>();
    }
    // Asked for many times a frame: each answer, a miss too, is remembered until a module joins.
    template <class M> M* module() const {
        for (const auto& [type, found] : _moduleLookups)
            if (type == &typeid(M)) return static_cast<M*>(found);
        M* found = nullptr;
        for (const auto& m : _modules)
            if ((found = dynamic_cast<M*>(m.get()))) break;
        _moduleLookups.emplace_back(&typeid(M), found);
        return found;
    }

    // ---- objects ----
    GameObject& createObject(std::string name, std::unique_ptr<Transform> transform, Scene scene);
    GameObject& createTemplate(std::string name, std::unique_ptr<Transform> transform = nullptr);
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr,
                            std::optional<glm::vec3> position = std::nullopt, std::optional<glm::quat> rotation = std::nullopt);
    void destroy(Object& object, float delaySeconds = 0.0f);
    void destroyImmediate(Object& object);
    void dontDestroyOnLoad(GameObject& object);
    Scene templateStore() const { return Scene(_templateHandle); }
    Scene keptScene() const { return Scene(_keptHandle); }

    // Depth first over the loaded scenes; visit returns false to stop.
    void visitLoaded(const std::function<bool(GameObject&)>& visit, bool includeInactive = false) const;
    // The same walk for any callable `bool(GameObject&)`, without a std::function per call.
    template <class F> void forEachLoaded(F&& visit, bool includeInactive = false) const {
        using Visitor = std::remove_reference_t<F>;
        void* erased = const_cast<void*>(static_cast<const void*>(&visit));
        walkLoaded({erased, [](void* f, GameObject& go) -> bool { return (*static_cast<Visitor*>(f))(go); }}, includeInactive);
    }
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachLoaded([&](GameObject& go) {
            found = firstOfType<T>(go, includeInactive);
            return found == nullptr;
        }, includeInactive);
        return found;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachLoaded([&](GameObject& go) {
            for (const auto& c : go._components)
                if (T* t = componentCast<T>(c.get()); t && !c->isDestroyed() && (includeInactive || c->enabled()))
                    out.push_back(t);
            return true;
        }, includeInactive);
        return out;
    }
    // findObjectsOfType<T>() of active objects, kept until the hierarchy or a component changes (see
    // GameObject::componentsEpoch): for searches asked every frame of a scene that seldom changes. A
    // refresh looks only at the components of type T that exist, never walks the loaded objects.
    template <class T> const std::vector<T*>& cachedObjectsOfType() const {
        struct Found {
            std::uint64_t hierarchy = 0;
            std::uint64_t components = 0;
            TypeTrack* track = nullptr;
            std::vector<T*> objects;
        };
        Found& found = _runState->get<Found>();
        if (found.hierarchy != GameObject::hierarchyEpoch() || found.components != GameObject::componentsEpoch()) {
            if (!found.track) found.track = &trackType([](Component* c) { return componentCast<T>(c) != nullptr; });
            found.objects.clear();
            for (Component* c : activeInOrder(*found.track)) found.objects.push_back(componentCast<T>(c));
            found.hierarchy = GameObject::hierarchyEpoch();
            found.components = GameObject::componentsEpoch();
        }
        return found.objects;
    }

    // ---- scenes ----
    void setBuildList(std::vector<SceneDefinition> scenes);
    const std::vector<SceneDefinition>& buildList() const { return _buildList; }
    int buildIndexOf(const std::string& name) const;  // -1 when absent
    // At once outside a frame; inside a frame (or during another load) it happens at the end of the frame.
    void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> unloadSceneAsync(Scene scene);
    Scene createScene(const std::string& name);
    Scene activeScene() const { return Scene(_activeHandle); }
    bool setActiveScene(Scene scene);
    std::vector<Scene> loadedScenes() const;  // in load order, without the kept-objects scene
    Scene sceneByName(const std::string& name) const;
    // Frames an asynchronous load takes to reach 0.9.
    void setAsyncLoadFrames(int frames) { _asyncLoadFrames = frames < 1 ? 1 : frames; }

    Signal<Scene, LoadSceneMode> sceneLoaded;
    Signal<Scene> sceneUnloaded;
    Signal<Scene, Scene> activeSceneChanged;

    // ---- application ----
    void requestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }
    // Sends onApplicationQuit to every live component, then marks the run as quitting.
    void quit();
    bool isQuitting() const { return _quitting; }
    void setFocus(bool hasFocus);
    void setPaused(bool paused);

    // ---- used by GameObject, Component and Transform ----
    struct SceneData {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = false;
        std::vector<GameObject*> roots;
    };
    const SceneData* sceneData(int handle) const;
    bool sceneLoadedFlag(int handle) const;
    void refreshTree(GameObject& root);
    void refreshComponent(Component& component);
    void reparent(GameObject& object, Transform* parent, bool worldPositionStays);
    int rootIndex(const GameObject& object) const;
    void setRootIndex(GameObject& object, int index);
    Scene creationScene() const;
    // A component joins an object (added or copied): the kept searches of its type take it in.
    void noteComponent(Component& component);
    // Runs a lifecycle callback; an exception ends that callback only and goes to the log.
    template <class F> void guarded(F&& callback) noexcept;

private:
    static inline World* s_current = nullptr;
    [[noreturn]] static void noWorld();

    // Every component of one searched-for type that is not yet destroyed, templates' too, in no order.
    struct TypeTrack {
        bool (*matches)(Component*);
        std::vector<Ref<Component>> members;
        std::vector<Component*> active;  // activeInOrder's answer
    };
    TypeTrack& trackType(bool (*matches)(Component*)) const;
    // The members that findObjectsOfType would find now, in its order (depth first, scene by scene).
    const std::vector<Component*>& activeInOrder(TypeTrack& track) const;

    struct PendingDestroy {
        Ref<Object> object;
        double at;
    };
    struct SceneOp {
        enum class Kind { Load, Unload } kind;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        int sceneHandle = 0;
        int framesElapsed = 0;
        std::shared_ptr<AsyncOperation> op;
    };

    SceneData& newScene(const std::string& name, int buildIndex, bool loaded);
    SceneData* mutableScene(int handle);
    void performLoad(int buildIndex, LoadSceneMode mode);
    // moveActive: when the active scene goes, make the next loaded scene active (not during a single load).
    void unloadNow(int handle, bool moveActive = true);
    void destroyObjectNow(GameObject& object);
    void destroyComponentNow(Component& component);
    GameObject& cloneTree(const GameObject& original, class CloneScope& scope);
    void addRoot(GameObject& object, int sceneHandle, int index = -1);
    void removeRoot(GameObject& object);
    void addBehaviour(Component& c);
    void removeBehaviour(Component& c);
    void runSceneOps();
    void runDeferredDestroys();
    void compactBehaviours();
    void flushGraveyard();
    void tearDown();
    void broadcast(const std::function<void(Component&)>& call);
    struct VisitorRef {
        void* visitor;
        bool (*call)(void* visitor, GameObject& go);
    };
    void walkLoaded(VisitorRef visit, bool includeInactive) const;
    bool walkTree(GameObject& go, VisitorRef visit, bool includeInactive) const;
    // The walk skips inactive objects unless asked, so only the component's own flag is left to check.
    template <class T> static T* firstOfType(const GameObject& go, bool includeInactive) {
        for (const auto& c : go._components)
            if (T* t = componentCast<T>(c.get()); t && !c->isDestroyed() && (includeInactive || c->enabled())) return t;
        return nullptr;
    }

    std::unique_ptr<RunState> _runState;  // first made, last gone
    TimeState _time;
    double _fixedAccumulator = 0.0;
    bool _inFrame = false;
    bool _quitRequested = false;
    bool _quitting = false;
    bool _tearingDown = false;

    mutable std::vector<std::unique_ptr<TypeTrack>> _tracks;
    std::vector<std::unique_ptr<EngineModule>> _modules;
    mutable std::vector<std::pair<const std::type_info*, void*>> _moduleLookups;  // (M, the M found or null)
    RoutineScheduler _routines;

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<Object>> _graveyard;  // destroyed, memory freed at the end of the frame
    // One list per frame callback (fixed update, update, late update), each holding only the components
    // whose class overrides it, in the order they joined; null where one left mid-frame.
    std::vector<Component*> _perFrame[3];
    bool _behaviourHoles = false;  // some entry is null: compact at the end of the frame
    void runPerFrame(int list, void (Component::*callback)());
    std::vector<Ref<Component>> _pendingStart;         // enabled, to start in the next frame's start phase
    std::vector<Ref<Component>> _starting;             // this frame's share of them
    std::vector<PendingDestroy> _pendingDestroy;

    std::map<int, std::unique_ptr<SceneData>> _scenes;
    std::vector<int> _sceneOrder;
    int _nextSceneHandle = 1;
    int _templateHandle = 0;
    int _keptHandle = 0;
    int _activeHandle = 0;
    int _buildingHandle = 0;
    std::vector<SceneDefinition> _buildList;
    std::vector<std::pair<int, LoadSceneMode>> _pendingLoads;
    std::vector<SceneOp> _sceneOps;
    int _asyncLoadFrames = 3;
    int _loadDepth = 0;  // > 0 while a scene is built and woken
};

}  // namespace engine

#include "engine/core/Log.h"

#include <exception>

namespace engine {

template <class F> void World::guarded(F&& callback) noexcept {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::error(e.what());
    } catch (...) {
        Log::error("[World::guarded] A callback threw something that is not a std::exception.");
    }
}

}  // namespace engine
