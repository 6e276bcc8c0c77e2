#include "game/battle/feel/CameraShake.h"

#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

void CameraShake::kick(float strength) {
    if (CameraShake* shake = engine::findObjectOfType<CameraShake>()) shake->shake(strength);
}

void CameraShake::shake(float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength <= 0.0f) return;
    const float current = _duration > 0.0f ? _strength * (_left / _duration) : 0.0f;
    if (strength <= current) return;
    _strength = strength;
    _left = _duration;
}

void CameraShake::onDisable() {
    takeOffsetOff();
    _left = 0.0f;
}

void CameraShake::takeOffsetOff() {
    if (_offset == glm::vec3(0.0f)) return;
    // Only when the camera still stands where the shake left it: a pose set since then is the new rest.
    if (transform().position() == _shakenAt) transform().setPosition(_shakenAt - _offset);
    _offset = glm::vec3(0.0f);
}

void CameraShake::lateUpdate() {
    takeOffsetOff();
    if (_left <= 0.0f) return;
    const float dt = engine::Time::unscaledDeltaTime();
    _left = std::max(0.0f, _left - dt);
    _phase += dt * _frequency * 6.2831853f;
    if (_left <= 0.0f || _duration <= 0.0f) return;
    // Sideways and up in the camera's own view, fading out linearly.
    const float fade = _strength * (_left / _duration) * _amplitude;
    _offset = transform().right() * (std::sin(_phase) * fade) + transform().up() * (std::cos(_phase * 1.3f) * fade * 0.6f);
    _shakenAt = transform().position() + _offset;
    transform().setPosition(_shakenAt);
}
