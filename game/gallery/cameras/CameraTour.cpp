/*
 * Drives the camera manager from a timed loop or from keys, and prints its state as text. Each
 * frame takes keys first, then advances the loop if it is still touring, then writes the status,
 * so a key press stops the loop in the same frame and the text shows the result. A separate
 * component moves an object round a circle for the cameras to follow.
 */
#include "game/gallery/cameras/CameraTour.h"

#include "framework/camera/FOVController.h"
#include "framework/camera/HorizontalCamera.h"

#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"

#include <cmath>
#include <cstdio>

namespace {

std::string kindName(const GalleryCameraManager::Camera* camera) {
    return camera ? Tovik::CameraMath::kindName(camera->type()) : std::string("none");
}

// The pattern must take doubles, two at most; a second value it doesn't use is ignored. Output
// over 63 characters is cut.
std::string format(const char* pattern, double a, double b = 0.0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

void CameraTour::update() {
    if (!_manager) _manager = engine::findObjectOfType<GalleryCameraManager>();
    GalleryCameraManager* manager = _manager.get();
    // Nothing runs, not even the keys, until the manager has a current camera.
    if (!manager || !manager->currentCamera()) return;
    takeKeys(*manager);
    if (_touring) runLoop(*manager);
    if (engine::Text* text = _status.get()) text->setText(status());
}

void CameraTour::runLoop(GalleryCameraManager& manager) {
    const float before = _clock;
    _clock += engine::Time::deltaTime();
    // True only in the frame that passes the mark: from 1.49 to 1.51 crosses 1.5 once. A long
    // frame from 1.0 to 4.0 crosses TO_RED and TO_BLUE, and both fire in order.
    auto crossed = [&](float at) { return before < at && _clock >= at; };
    if (crossed(TO_RED)) manager.switchCamera(GalleryCameraKind::FollowRed, BLEND_SECONDS);
    if (crossed(TO_BLUE)) manager.switchCamera(GalleryCameraKind::FollowBlue, BLEND_SECONDS);
    if (crossed(PUSH_ORBIT)) manager.pushCamera(GalleryCameraKind::Orbit);
    if (crossed(POP_ORBIT)) manager.popCamera();
    if (crossed(TO_OVERVIEW)) manager.switchCamera(GalleryCameraKind::Overview, BLEND_SECONDS);
    // Subtracting keeps the overshoot, so 12.25 goes on from 0.25 and the loop doesn't drift.
    if (_clock >= LOOP_SECONDS) _clock -= LOOP_SECONDS;
}

void CameraTour::takeKeys(GalleryCameraManager& manager) {
    using engine::Input;
    using engine::KeyCode;
    const struct {
        KeyCode key;
        GalleryCameraKind kind;
    } blends[] = {{KeyCode::Alpha1, GalleryCameraKind::Overview},
                  {KeyCode::Alpha2, GalleryCameraKind::FollowRed},
                  {KeyCode::Alpha3, GalleryCameraKind::FollowBlue}};
    for (const auto& b : blends)
        if (Input::getKeyDown(b.key)) {
            _touring = false;
            // A blend is for the cameras in use: come back from a pushed view first.
            while (!manager.cameraStack().empty()) manager.popCamera();
            manager.switchCamera(b.kind, BLEND_SECONDS);
        }
    if (Input::getKeyDown(KeyCode::O)) {
        _touring = false;
        manager.pushCamera(GalleryCameraKind::Orbit);
    }
    if (Input::getKeyDown(KeyCode::Backspace)) {
        _touring = false;
        manager.popCamera();
    }
    // Emptying the stack first lets the loop's own push and pop pair up again, whatever the keys
    // had left pushed.
    if (Input::getKeyDown(KeyCode::T)) {
        while (!manager.cameraStack().empty()) manager.popCamera();
        manager.switchCamera(GalleryCameraKind::Overview, 0.0f);
        _touring = true;
        _clock = 0.0f;
    }
}

std::string CameraTour::status() const {
    GalleryCameraManager* manager = _manager.get();
    if (!manager) return {};
    std::string line = "in use: " + kindName(manager->currentCamera());
    if (manager->blending()) line += " (blending)";
    line += "   stack: [";
    for (std::size_t i = 0; i < manager->cameraStack().size(); ++i)
        line += (i ? ", " : "") + kindName(manager->cameraStack()[i].get());
    line += "]";
    // A height of 0 would divide by zero, so the aspect falls back to 1.
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 1.0f;
    line += format("\naspect %.2f", aspect);
    if (auto* fov = engine::findObjectOfType<Tovik::FOVController>()) line += format("   overview FOV %.0f (at start)", fov->currentFOV());
    if (auto* horizontal = engine::findObjectOfType<Tovik::HorizontalCamera>(true)) {
        const engine::Camera* camera = horizontal->getComponent<engine::Camera>();
        if (camera) line += format("\nblue: %.0f wide = %.0f tall", horizontal->fieldOfView(), camera->fieldOfView());
    }
    line += _touring ? "\nkeys: 1 2 3 blend, O orbit, Backspace pop" : "\nT: start the tour again";
    return line;
}

// The placed position becomes the centre; every later position is computed from it, so errors
// don't add up.
void TargetWander::start() { _centre = transform().position(); }

void TargetWander::update() {
    _time += engine::Time::deltaTime();
    // With the default radius and period, 1.5 s gives a quarter turn and the offset (0, 0, 1). The
    // period must not be 0.
    const float a = 2.0f * engine::Mathf::PI * _time / _period;
    transform().setPosition(_centre + glm::vec3(_radius.x * std::cos(a), _radius.y * std::sin(a), _radius.z * std::sin(a)));
}
