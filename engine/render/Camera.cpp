/*
 * Maps points between world, viewport (0 to 1 across the camera's rect) and screen pixels, and
 * finds the cameras of the running world. The mappings share pixelRect(), aspect() and
 * halfExtents(), so a change to one of these moves drawing matrices, point conversions and rays
 * together. Each constructor enters the camera in a list kept in the run state and the destructor
 * takes it out; main() searches that list and caches its answer. Setters that check a value throw
 * before storing it.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

[[noreturn]] void badValue(const char* method, const std::string& what) {
    throw std::invalid_argument(std::string("[Camera::") + method + "] " + what);
}

// Every camera of the run, attached or not, so that main() can answer without visiting every object.
struct LiveCameras {
    std::vector<Camera*> all;
};

void noteMade(Camera& camera) {
    // When there is no run state the camera is not listed, and the quick search in main() does not
    // see it.
    if (RunState* run = RunState::find()) run->get<LiveCameras>().all.push_back(&camera);
}

}  // namespace

Camera::Camera() { noteMade(*this); }

// Copies field by field, so a new field must be added here as well. The copy has to enter itself
// in the list, since the default constructor does not run for it.
Camera::Camera(const Camera& other)
    : Component(other),
      _fieldOfView(other._fieldOfView),
      _aspect(other._aspect),
      _near(other._near),
      _far(other._far),
      _orthographic(other._orthographic),
      _orthographicSize(other._orthographicSize),
      _targetTexture(other._targetTexture),
      _depth(other._depth),
      _clearFlags(other._clearFlags),
      _backgroundColor(other._backgroundColor),
      _cullingMask(other._cullingMask),
      _rect(other._rect) {
    noteMade(*this);
}

Camera::~Camera() {
    // Without this the list would keep a dangling pointer that main() would follow.
    if (RunState* run = RunState::find()) std::erase(run->get<LiveCameras>().all, this);
}

Camera* Camera::main() {
    if (!World::exists()) return nullptr;
    // Asked several times a frame (every ray from the screen); the search visits every object, so its
    // answer is kept until a tag, an object's activity or a camera's enabled flag changes.
    struct MainCameraCache {
        std::uint64_t hierarchy = 0;
        std::uint64_t enabled = 0;
        Ref<Camera> camera;
    };
    // Kept in the run state instead of a static, so the answer belongs to that run state alone.
    MainCameraCache& cache = World::current().runState().get<MainCameraCache>();
    Ref<Camera>& cached = cache.camera;
    // Both counters must be unchanged. A null answer is cached too, so a world without a main
    // camera is not searched on every call.
    if (cache.hierarchy == GameObject::hierarchyEpoch() && cache.enabled == s_enabledEpoch) return cached.get();
    cached = Ref<Camera>();
    // What the search below could find: an enabled camera on an active object so tagged. With one such
    // camera there is no order to settle, and no need to visit every object.
    Camera* only = nullptr;
    int candidates = 0;
    // The count comes last in the chain, so only cameras that pass every test raise it, and the
    // pointer stays on the first. attached() is tested before the game object is asked for.
    for (Camera* camera : World::current().runState().get<LiveCameras>().all)
        if (camera->attached() && !camera->isDestroyed() && camera->enabled() && camera->gameObject().compareTag(MAIN_CAMERA_TAG) &&
            camera->gameObject().activeInHierarchy() && ++candidates == 1)
            only = camera;
    if (candidates <= 1) {
        if (only) cached = Ref<Camera>(*only);
        cache.hierarchy = GameObject::hierarchyEpoch();
        cache.enabled = s_enabledEpoch;
        return cached.get();
    }
    // With two or more candidates the order of the tagged objects decides, then the order of
    // components on the object; the list's order of construction does not matter.
    for (GameObject* go : GameObject::findGameObjectsWithTag(MAIN_CAMERA_TAG)) {
        for (Camera* camera : go->getComponents<Camera>())
            if (camera->enabled()) {
                cached = Ref<Camera>(*camera);
                break;
            }
        // The break above leaves only the component loop; this one ends the search.
        if (cached) break;
    }
    cache.hierarchy = GameObject::hierarchyEpoch();
    cache.enabled = s_enabledEpoch;
    return cached.get();
}

std::vector<Camera*> Camera::allCameras() {
    if (!World::exists()) return {};
    std::vector<Camera*> cameras = World::current().findObjectsOfType<Camera>();
    // A stable sort keeps cameras of equal depth in the order they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

void Camera::setFieldOfView(float degrees) {
    // Both ends are excluded: 0 gives a view of no size to divide by, and at 180 the tangent of
    // the half angle has no finite value. NaN fails the test as well.
    if (!(degrees > 0.0f && degrees < 180.0f)) badValue("setFieldOfView", "The field of view must lie between 0 and 180 degrees, got " + std::to_string(degrees) + ".");
    _fieldOfView = degrees;
}

float Camera::aspect() const {
    // A value above 0 was set explicitly and wins. Otherwise the shape of the rect counts, 1920 by
    // 1080 giving about 1.78, with 1 for a rect without height.
    if (_aspect > 0.0f) return _aspect;
    const ScreenRect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::setAspect(float aspect) {
    if (!(aspect > 0.0f)) badValue("setAspect", "The aspect must be above 0, got " + std::to_string(aspect) + "; resetAspect() follows the screen.");
    _aspect = aspect;
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    // A near plane at 0 would also put the start of a perspective ray on the camera itself,
    // leaving viewportPointToRay() no direction.
    if (!(nearPlane > 0.0f && farPlane > nearPlane))
        badValue("setClipPlanes", "Needs 0 < near < far, got near " + std::to_string(nearPlane) + " and far " + std::to_string(farPlane) + ".");
    _near = nearPlane;
    _far = farPlane;
}

void Camera::setOrthographicSize(float size) {
    if (!(size > 0.0f)) badValue("setOrthographicSize", "The orthographic size must be above 0, got " + std::to_string(size) + ".");
    _orthographicSize = size;
}

void Camera::setRect(const glm::vec4& rect) {
    if (!(rect.z > 0.0f && rect.w > 0.0f)) badValue("setRect", "The rect needs a width and height above 0.");
    _rect = rect;
}

// The rect holds fractions of the target texture or, without one, of the screen: (0.5, 0, 0.5, 1)
// on 1920 by 1080 gives x 960, y 0, width 960, height 1080.
ScreenRect Camera::pixelRect() const {
    const float w = _targetTexture ? static_cast<float>(_targetTexture->width()) : static_cast<float>(Screen::width());
    const float h = _targetTexture ? static_cast<float>(_targetTexture->height()) : static_cast<float>(Screen::height());
    return {_rect.x * w, _rect.y * h, _rect.z * w, _rect.w * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

// Orthographic: half the view's size at any depth. Perspective: half its size at distance 1, which
// callers multiply by the depth; 90 degrees at aspect 2 gives (2, 1).
glm::vec2 Camera::halfExtents() const {
    const float a = aspect();
    if (_orthographic) return {_orthographicSize * a, _orthographicSize};
    const float t = std::tan(glm::radians(_fieldOfView) * 0.5f);
    return {t * a, t};
}

// Both forms are right-handed with depth from -1 to 1, and expect the view along -z that
// worldToCameraMatrix() provides.
glm::mat4 Camera::projectionMatrix() const {
    if (_orthographic) {
        const glm::vec2 h = halfExtents();
        return glm::orthoRH_NO(-h.x, h.x, -h.y, h.y, _near, _far);
    }
    return glm::perspectiveRH_NO(glm::radians(_fieldOfView), aspect(), _near, _far);
}

// Uses position and rotation only, so scaling the object does not distort the view.
glm::mat4 Camera::cameraToWorldMatrix() const {
    // Our camera looks along +z; OpenGL view space looks along -z, so mirror z.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return placement * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

// The returned z is the distance along the view direction in world units, negative behind the
// camera. At 90 degrees and aspect 1, a point at local (1, 0, 2) gives (0.75, 0.5, 2).
glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const glm::vec2 h = halfExtents();
    glm::vec2 ndc;
    if (_orthographic) {
        ndc = glm::vec2(local) / h;
    } else {
        // A point on the camera's own plane has no projection; nudge it so the result stays finite.
        const float z = std::fabs(local.z) < 1e-12f ? std::copysign(1e-12f, local.z) : local.z;
        ndc = glm::vec2(local) / (h * z);
    }
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, local.z};
}

// Undoes worldToViewportPoint() and needs the same z: (0.75, 0.5, 2) leads back to local (1, 0,
// 2). In perspective, z 0 gives the camera's position for every x and y.
glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const glm::vec2 h = halfExtents();
    const glm::vec2 xy = _orthographic ? ndc * h : ndc * h * viewport.z;
    return transform().position() + transform().rotation() * glm::vec3(xy, viewport.z);
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
    const ScreenRect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
    const ScreenRect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

// The ray starts on the near plane. Perspective rays fan out from the camera's position;
// orthographic ones all run parallel to its forward direction.
Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 origin = viewportToWorldPoint(glm::vec3(viewport, _near));
    const glm::vec3 direction = _orthographic ? transform().forward() : origin - transform().position();
    return Ray(origin, direction);
}

Ray Camera::screenPointToRay(const glm::vec2& pixels) const {
    return viewportPointToRay(glm::vec2(screenToViewportPoint(glm::vec3(pixels, 0.0f))));
}

}  // namespace engine
