#pragma once
// A follow camera: keeps its object at an offset from a target transform (in the target's frame) and
// turned like the target plus a rotation offset. Follow is hard (pose set every update) or smooth
// (critically damped position, rate-limited rotation); an axis whose follow flag is off keeps the first
// target's coordinate, recorded at creation. changeTarget(t, false) blends from the old target's pose to
// the new target's over about 1 s through "__TransitionTarget_<name>", a child of the camera that serves
// as target meanwhile, placed anew in world space at every update of the blend.
// TCameraType names the camera kinds; each camera carries its kind for BaseCameraManager.
// The object must carry a Camera, and an AudioListener for enableCamera/disableCamera.
#include "framework/camera/CameraMath.h"
#include "framework/camera/CameraUpdateMethod.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

#include <boost/describe/class.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <stdexcept>
#include <string>

namespace Tovik {

template <class TCameraType>
class BaseCamera : public engine::Component {
public:
    static constexpr float TARGET_BLEND_SECONDS = 1.0f;

    // Follow `newTarget` at once, or blend over about 1 s from the current target's pose. Without a current
    // target, or to no target, the change is instant. An instant change ends a running blend.
    void changeTarget(engine::Transform* newTarget, bool instant = true);
    void setSmoothFollow(bool state) { _useSmooth = state; }
    void disableCamera() { setCameraEnabled(false, "disableCamera"); }
    void enableCamera() { setCameraEnabled(true, "enableCamera"); }
    void stopFollow() { _doNotUpdate = true; }
    void startFollow() { _doNotUpdate = false; }
    void changeFollowStates(bool x, bool y, bool z) {
        _followX = x;
        _followY = y;
        _followZ = z;
    }

    TCameraType type() const { return _type; }
    bool isTransitionCamera() const { return _isTransitionCamera; }
    engine::Camera* camera() const { return cameraOrThrow("camera"); }
    float FOV() const { return cameraOrThrow("FOV")->fieldOfView(); }
    void setFOV(float degrees) { cameraOrThrow("setFOV")->setFieldOfView(degrees); }

    // ---- settings, for code that builds cameras (content sets them by name) ----
    engine::Transform* target() const { return _target.get(); }
    void setType(TCameraType type) { _type = type; }
    void setTransitionCamera(bool isTransitionCamera) { _isTransitionCamera = isTransitionCamera; }
    void setTarget(engine::Transform* target) { _target = target; }
    void setUpdateMethod(CameraUpdateMethod method) { _updateMethod = method; }
    void setOffsets(const glm::vec3& position, const glm::vec3& rotationDegrees) {
        _positionOffset = position;
        _rotationOffset = rotationDegrees;
    }
    void setSmoothing(float smoothTime, float rotationSpeed) {
        _smoothTime = smoothTime;
        _rotationSpeed = rotationSpeed;
    }

    // ---- inspection ----
    bool inTargetBlend() const { return _inTransition; }
    engine::Transform* transitionTarget() const { return _transitionTarget.get(); }
    const glm::vec3& initialTargetPosition() const { return _initialTargetPosition; }
    const glm::vec3& smoothVelocity() const { return _velocity; }

    void awake() override;
    void update() override {
        if (!_doNotUpdate && _updateMethod == CameraUpdateMethod::Default) updateLogic();
    }
    void fixedUpdate() override {
        if (!_doNotUpdate && _updateMethod == CameraUpdateMethod::Fixed) updateLogic();
    }
    void lateUpdate() override {
        if (!_doNotUpdate && _updateMethod == CameraUpdateMethod::Late) updateLogic();
    }
    virtual void updateLogic();

private:
    engine::Camera* cameraOrThrow(const char* method) const;
    void setCameraEnabled(bool enabled, const char* method);

    // settings
    engine::Ref<engine::Transform> _target;
    TCameraType _type = CameraMath::firstKind<TCameraType>();
    CameraUpdateMethod _updateMethod = CameraUpdateMethod::Default;
    glm::vec3 _positionOffset{0.0f};
    glm::vec3 _rotationOffset{0.0f};
    bool _followX = false;
    bool _followY = false;
    bool _followZ = false;
    bool _isTransitionCamera = false;
    bool _useSmooth = false;
    float _smoothTime = 0.1f;
    float _rotationSpeed = 0.5f;
    bool _doNotUpdate = false;

    // run time
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::AudioListener> _audioListener;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _targetPosition{0.0f};
    glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _initialTargetPosition{0.0f};
    float _stepTime = 0.0f;
    bool _inTransition = false;
    float _transitionElapsed = 0.0f;
    glm::vec3 _oldTargetPosition{0.0f};
    glm::quat _oldTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Transform> _oldTarget;
    engine::Ref<engine::Transform> _originalTarget;
    engine::Ref<engine::Transform> _transitionTarget;

    BOOST_DESCRIBE_CLASS(BaseCamera, (engine::Component), (), (),
                         (_target, _type, _updateMethod, _positionOffset, _rotationOffset, _followX, _followY, _followZ,
                          _isTransitionCamera, _useSmooth, _smoothTime, _rotationSpeed, _doNotUpdate))
};

// ---------------------------------------------------------------------------------------- implementation

template <class T> void BaseCamera<T>::awake() {
    _camera = getComponent<engine::Camera>();
    _audioListener = getComponent<engine::AudioListener>();
    if (!_camera)
        throw std::logic_error("[BaseCamera::Awake] '" + gameObject().name() +
                               "' has no Camera; a follow camera needs a Camera component on its object.");
    engine::GameObject& holder = engine::GameObject::create("__TransitionTarget_" + gameObject().name(), gameObject().scene());
    holder.transform().setParent(&transform(), true);
    _transitionTarget = holder.transform();
    if (engine::Transform* target = _target.get()) {
        transform().setPositionAndRotation(target->position() + target->rotation() * _positionOffset,
                                           target->rotation() * CameraMath::euler(_rotationOffset));
        _initialTargetPosition = target->position();
    }
}

template <class T> void BaseCamera<T>::updateLogic() {
    if (!_target) return;
    if (_inTransition) {
        engine::Transform* to = _originalTarget.get();
        engine::Transform* holder = _transitionTarget.get();
        if (!to || !holder) {
            // The target blended to is gone: nothing is left to follow.
            _inTransition = false;
            _transitionElapsed = 0.0f;
            _target = to;
            if (!to) return;
        } else {
            const float e = engine::Mathf::clamp01(_transitionElapsed);
            // At the end land exactly on the new target, whatever rounding the interpolation has.
            const glm::vec3 p = e >= 1.0f ? to->position() : _oldTargetPosition + (to->position() - _oldTargetPosition) * e;
            holder->setPositionAndRotation(p, CameraMath::slerp(_oldTargetRotation, to->rotation(), e));
            if (_transitionElapsed >= TARGET_BLEND_SECONDS) {
                _inTransition = false;
                _target = to;
                _transitionElapsed = 0.0f;
            }
            _transitionElapsed += engine::Time::deltaTime();
        }
    }
    engine::Transform& target = *_target;
    const glm::vec3 current = target.position();
    const glm::vec3 p(_followX ? current.x : _initialTargetPosition.x, _followY ? current.y : _initialTargetPosition.y,
                      _followZ ? current.z : _initialTargetPosition.z);
    const glm::quat targetRotation = target.rotation();
    const glm::vec3 wantedPosition = p + targetRotation * _positionOffset;
    const glm::quat wantedRotation = targetRotation * CameraMath::euler(_rotationOffset);
    if (!_useSmooth) {
        transform().setPositionAndRotation(wantedPosition, wantedRotation);
        return;
    }
    _targetPosition = wantedPosition;
    _targetRotation = wantedRotation;
    _stepTime = _updateMethod == CameraUpdateMethod::Fixed ? engine::Time::fixedDeltaTime() : engine::Time::deltaTime();
    if (!(_stepTime > 0.0f)) return;  // a zero step moves nothing, and the smoothing divides by it
    const glm::quat rotation = CameraMath::slerp(transform().rotation(), _targetRotation, _stepTime * _rotationSpeed);
    const glm::vec3 position = engine::Mathf::smoothDamp(transform().position(), _targetPosition, _velocity, _smoothTime, _stepTime);
    transform().setPositionAndRotation(position, rotation);
}

template <class T> void BaseCamera<T>::changeTarget(engine::Transform* newTarget, bool instant) {
    _oldTarget = _target;
    engine::Transform* old = _target.get();
    if (instant || !old || !newTarget || !_transitionTarget) {
        _inTransition = false;
        _transitionElapsed = 0.0f;
        _target = newTarget;
        return;
    }
    _oldTargetPosition = old->position();
    _oldTargetRotation = old->rotation();
    _originalTarget = newTarget;
    _transitionElapsed = 0.0f;
    _target = _transitionTarget;
    _inTransition = true;
}

template <class T> engine::Camera* BaseCamera<T>::cameraOrThrow(const char* method) const {
    engine::Camera* c = _camera.get();
    if (!c) c = getComponent<engine::Camera>();
    if (!c)
        throw std::logic_error(std::string("[BaseCamera::") + method + "] '" + gameObject().name() +
                               "' has no Camera; a follow camera needs a Camera component on its object.");
    return c;
}

template <class T> void BaseCamera<T>::setCameraEnabled(bool enabled, const char* method) {
    engine::Camera* c = cameraOrThrow(method);
    engine::AudioListener* listener = _audioListener.get();
    if (!listener) listener = getComponent<engine::AudioListener>();
    if (!listener)
        throw std::logic_error(std::string("[BaseCamera::") + method + "] '" + gameObject().name() +
                               "' has no AudioListener; add one beside its Camera.");
    c->setEnabled(enabled);
    listener->setEnabled(enabled);
}

}  // namespace Tovik
