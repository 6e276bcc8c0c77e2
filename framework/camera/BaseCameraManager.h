/*
 * Collects the cameras into a list in child order and a map by kind, then turns them on and off as
 * the game asks for one kind or another. Switching and pushing look the camera up in that map, so
 * both throw until initialize() has filled it. A blend makes its target the current camera as soon
 * as it starts, although the transition camera does the showing until the end. Switches work on
 * the camera components, while push and pop also set whole game objects active or inactive and
 * keep the replaced camera on the stack.
 */
#pragma once
// The manager of the follow cameras under one parent (the object tagged "CameraParentTag"): one camera in
// use at a time; a switch by kind at once or through a blend carried by the transition camera (the one
// marked isTransitionCamera); a stack for temporary views; and the "ChangeCamera" event, whose datum is a
// kind, which switches with a 1 s blend. While disabled it hears no event and its blends stop where they are.
//   initialize()                 collect the parent's children, in order, and use the first
//   switchCamera(kind, seconds)  0 seconds: at once; else blend
//   pushCamera(kind) / popCamera()
// A new switch ends a blend still running, so that one camera alone is left in use.
#include "framework/camera/BaseCamera.h"
#include "framework/camera/CameraMath.h"
#include "framework/camera/CustomTransition.h"

#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"
#include "framework/core/EventHandler.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tovik {

// TCameraType has to be an enum: it is the key of the map, and the error text of bringCamera goes
// through kindName, which takes its underlying type.
template <class TCameraType>
class BaseCameraManager : public BaseSingleton<BaseCameraManager<TCameraType>> {
public:
    using Camera = BaseCamera<TCameraType>;
    using Callback = std::function<void(Camera&)>;

    static inline const std::string CameraTag = "CameraParentTag";
    static constexpr std::string_view CHANGE_CAMERA = "ChangeCamera";

    void initialize();
    std::vector<Camera*> getCamerasFromParent();
    // With the default duration a transition camera is required as soon as some camera is current;
    // zero or a negative duration does without one.
    void switchCamera(TCameraType type, float duration = 1.0f, Callback onCallback = {});
    void dynamicTransition(Camera& from, Camera& to, float duration = 1.0f, Callback onCallback = {});
    void pushCamera(TCameraType type);
    void popCamera();
    Camera& bringCamera(TCameraType type) const;
    void disableCameras();
    void destroyCameras();
    void onChangeCamera(engine::Object* /*sender*/, Event<TCameraType>& e) { switchCamera(e.data(), 1.0f); }
    // The camera component of the current camera, or null before initialize().
    engine::Camera* activeCamera() const {
        Camera* c = _currentCamera.get();
        return c ? c->camera() : nullptr;
    }

    // ---- inspection ----
    Camera* currentCamera() const { return _currentCamera.get(); }
    Camera* transitionCamera() const { return _transitionCamera.get(); }
    engine::Transform* cameraParent() const { return _PARENT.get(); }
    const std::vector<engine::Ref<Camera>>& selectedCameras() const { return _selectedCameras; }
    // Bottom first.
    const std::vector<engine::Ref<Camera>>& cameraStack() const { return _cameraStack; }
    bool blending() const { return _blend.running(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    using Base = BaseSingleton<BaseCameraManager<TCameraType>>;
    engine::Transform& parentOrThrow(const char* method);
    void stopBlend();

    engine::Ref<engine::Transform> _PARENT;
    std::vector<engine::Ref<Camera>> _selectedCameras;
    // Holds one camera per kind, so of several children with the same kind only the last can be
    // reached by switchCamera and pushCamera.
    std::map<TCameraType, engine::Ref<Camera>> _cachedDict;
    engine::Ref<Camera> _transitionCamera;
    // During a blend this is already the target, which stays disabled until the blend completes.
    engine::Ref<Camera> _currentCamera;
    std::vector<engine::Ref<Camera>> _cameraStack;
    engine::RoutineHandle _blend;
};

// ---------------------------------------------------------------------------------------- implementation

template <class T> void BaseCameraManager<T>::awake() {
    Base::awake();
    if (this->isDestroyed()) return;  // a duplicate, gone already
    _selectedCameras.clear();
    _cachedDict.clear();
    _cameraStack.clear();
    if (engine::GameObject* parent = engine::GameObject::findWithTag(CameraTag)) _PARENT = parent->transform();
}

template <class T> void BaseCameraManager<T>::onEnable() {
    TovikExtensions::addListener(*this, CHANGE_CAMERA, EventHandler<T>::template bind<&BaseCameraManager::onChangeCamera>(*this));
}

template <class T> void BaseCameraManager<T>::onDisable() {
    // The binding must name the same method and object as the one in onEnable, or it would not
    // stand for the listener added there.
    TovikExtensions::removeListener(*this, CHANGE_CAMERA,
                                    EventHandler<T>::template bind<&BaseCameraManager::onChangeCamera>(*this));
    this->stopAllRoutines();
}

template <class T> engine::Transform& BaseCameraManager<T>::parentOrThrow(const char* method) {
    if (!_PARENT)
        if (engine::GameObject* parent = engine::GameObject::findWithTag(CameraTag)) _PARENT = parent->transform();
    if (!_PARENT)
        throw std::logic_error(std::string("[CameraManager::") + method + "] No scene object is tagged '" + CameraTag +
                               "'; tag the parent of the cameras with it.");
    return *_PARENT;
}

template <class T> void BaseCameraManager<T>::initialize() {
    // Forgets what an earlier call collected without destroying it: the same cameras are collected again.
    _cachedDict.clear();
    _selectedCameras.clear();
    _cameraStack.clear();
    _transitionCamera = nullptr;
    _currentCamera = nullptr;
    // The transition camera reference was dropped just above, so this ends only the routine;
    // disableCameras below turns off the collected cameras.
    stopBlend();
    engine::Transform& parent = parentOrThrow("initialize");
    std::vector<Camera*> cameras = getCamerasFromParent();
    if (cameras.empty())
        throw std::logic_error("[CameraManager::initialize] '" + parent.gameObject().name() +
                               "' has no cameras; put at least one follow camera under it.");
    for (Camera* camera : cameras) {
        camera->transform().setParent(&parent, true);
        _selectedCameras.emplace_back(camera);
        // A later child overwrites an earlier one of its kind. With children of kinds 1, 2 and 1,
        // the map gives the third for kind 1, yet the first is the one enabled below. The
        // transition camera is entered too, so it needs a kind of its own to avoid hiding another
        // camera.
        _cachedDict[camera->type()] = camera;
        if (camera->isTransitionCamera()) _transitionCamera = camera;
    }
    // Everything goes off before the first camera goes on; in the opposite order the first would
    // be turned off again.
    disableCameras();
    _currentCamera = cameras.front();
    cameras.front()->enableCamera();
}

// Looks at direct children only, and one child without a follow camera makes the whole call throw.
// The manager's list and map are left to initialize to fill.
template <class T> std::vector<typename BaseCameraManager<T>::Camera*> BaseCameraManager<T>::getCamerasFromParent() {
    engine::Transform& parent = parentOrThrow("getCamerasFromParent");
    std::vector<Camera*> out;
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.child(i);
        Camera* camera = child->gameObject().template getComponent<Camera>();
        if (!camera)
            throw std::logic_error("[CameraManager::getCamerasFromParent] '" + child->gameObject().name() + "' under '" +
                                   parent.gameObject().name() + "' has no follow camera; give it one or move it elsewhere.");
        out.push_back(camera);
        engine::Log::info("Camera: " + camera->gameObject().name() + " added list.");
    }
    return out;
}

template <class T> void BaseCameraManager<T>::switchCamera(T type, float duration, Callback onCallback) {
    // The lookup comes first because it can throw: an unknown kind then leaves the current camera
    // and a running blend as they were.
    Camera& next = bringCamera(type);
    Camera* current = _currentCamera.get();
    // With nothing to blend from, the duration is ignored and the callback runs before this call
    // returns.
    if (!current) {
        next.enableCamera();
        _currentCamera = next;
        if (onCallback) onCallback(next);
        return;
    }
    if (duration > 0.0f) {
        dynamicTransition(*current, next, duration, std::move(onCallback));
        return;
    }
    stopBlend();
    // Disabling comes before enabling so that a switch to the camera already in use leaves it on.
    current->disableCamera();
    next.enableCamera();
    _currentCamera = next;
    if (onCallback) onCallback(next);
}

// Starts the blend and returns; onCallback runs when the blend completes, and not at all if it is
// stopped earlier. If a blend from A to B is interrupted by a switch to C, B is already current,
// so the new blend starts from B's pose and not from where the transition camera stood.
template <class T> void BaseCameraManager<T>::dynamicTransition(Camera& from, Camera& to, float duration, Callback onCallback) {
    Camera* transition = _transitionCamera.get();
    if (!transition)
        throw std::logic_error("[CameraManager::dynamicTransition] No transition camera among the managed cameras; mark one "
                               "camera under '" + CameraTag + "' with _isTransitionCamera.");
    stopBlend();
    from.disableCamera();
    to.disableCamera();
    _currentCamera = to;
    // Enabled after the other two are disabled, so it ends up on even when it is itself `from`, as
    // happens when it is the first child.
    transition->enableCamera();
    _blend = CustomTransition<T>::transition(*this, *transition, from, to, duration, std::move(onCallback));
}

// Leaves no replacement camera enabled, so a caller has to enable one afterwards. Without a
// running blend it changes nothing.
template <class T> void BaseCameraManager<T>::stopBlend() {
    if (!_blend.running()) return;
    this->stopRoutine(_blend);
    _blend = {};
    if (Camera* transition = _transitionCamera.get()) transition->disableCamera();
}

template <class T> void BaseCameraManager<T>::pushCamera(T type) {
    Camera* current = _currentCamera.get();
    // A current camera that is already on the stack blocks further pushes. For example, with A
    // current, pushing A stacks it and keeps it current, and a following push of B is ignored
    // until popCamera has removed that entry.
    for (const auto& c : _cameraStack)
        if (c.get() == current) return;
    Camera& next = bringCamera(type);
    if (current) {
        _cameraStack.emplace_back(current);
        // Deactivated before `next` is activated, because both can be the same object, which must
        // end up active.
        current->gameObject().setActive(false);
    }
    next.gameObject().setActive(true);
    // Activating the object alone would leave its camera off if it was disabled while another was in use.
    next.enableCamera();
    _currentCamera = next;
}

template <class T> void BaseCameraManager<T>::popCamera() {
    if (_cameraStack.empty()) {
        engine::Log::warning("[CameraManager::popCamera] The camera stack is empty; there is no camera to return to.");
        return;
    }
    Camera* previous = _cameraStack.back().get();
    // The entry is removed even if its camera is gone, so the next call reaches the one below
    // instead of meeting the dead entry again.
    _cameraStack.pop_back();
    if (!previous) {
        engine::Log::warning("[CameraManager::popCamera] The camera put aside no longer exists; the current camera stays.");
        return;
    }
    if (Camera* current = _currentCamera.get()) current->gameObject().setActive(false);
    previous->gameObject().setActive(true);
    previous->enableCamera();
    _currentCamera = previous;
}

// A kind that was never collected and a kind whose camera has since been destroyed end in the same
// exception, so callers always get a live camera.
template <class T> typename BaseCameraManager<T>::Camera& BaseCameraManager<T>::bringCamera(T type) const {
    auto it = _cachedDict.find(type);
    Camera* camera = it == _cachedDict.end() ? nullptr : it->second.get();
    if (!camera) throw std::out_of_range("[CameraManager::bringCamera] '" + CameraMath::kindName(type) + "' camera cannot be found!");
    return *camera;
}

template <class T> void BaseCameraManager<T>::disableCameras() {
    for (const auto& c : _selectedCameras)
        if (Camera* camera = c.get()) camera->disableCamera();
}

template <class T> void BaseCameraManager<T>::destroyCameras() {
    // With the map empty, bringCamera throws for every kind until initialize fills it again.
    _cachedDict.clear();
    for (const auto& c : _selectedCameras)
        if (Camera* camera = c.get()) engine::destroy(*camera);
    _selectedCameras.clear();
}

}  // namespace Tovik
