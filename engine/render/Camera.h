#pragma once
// A view into the world. The camera sits at its transform and looks along its forward (+z) with
// its up (+y) up; scale is ignored.
//
// Spaces, all consistent with one another (each conversion has its inverse):
//   screen   - pixels, origin at the bottom-left of the screen (or of the render target), z the
//              distance in world units in front of the camera, measured along its forward;
//   viewport - 0..1 across the camera's rect, origin bottom-left, z as for screen;
//   world.
// Rays start on the near plane; a perspective ray points away from the camera's position, an
// orthographic one along forward.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/platform/Screen.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
BOOST_DESCRIBE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Component {
    BL_COMPONENT(Camera)

public:
    inline static const char* const MAIN_CAMERA_TAG = "MainCamera";

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera" in the loaded scenes; null if none.
    static Camera* main();
    // Every enabled camera on an active object, lowest depth first (ties keep scene order).
    static std::vector<Camera*> allCameras();

    void onEnable() override { ++s_enabledEpoch; }
    void onDisable() override { ++s_enabledEpoch; }

    float fieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void setFieldOfView(float degrees);                 // 0 < degrees < 180
    // Width over height: the pixel rect's unless set.
    float aspect() const;
    void setAspect(float aspect);  // > 0
    void resetAspect() { _aspect = 0.0f; }
    float nearClipPlane() const { return _near; }
    float farClipPlane() const { return _far; }
    void setClipPlanes(float nearPlane, float farPlane);  // 0 < near < far
    void setNearClipPlane(float nearPlane) { setClipPlanes(nearPlane, _far); }
    void setFarClipPlane(float farPlane) { setClipPlanes(_near, farPlane); }
    bool orthographic() const { return _orthographic; }
    void setOrthographic(bool orthographic) { _orthographic = orthographic; }
    float orthographicSize() const { return _orthographicSize; }  // half the view's height, world units
    void setOrthographicSize(float size);                         // > 0

    const std::shared_ptr<RenderTexture>& targetTexture() const { return _targetTexture; }
    void setTargetTexture(std::shared_ptr<RenderTexture> target) { _targetTexture = std::move(target); }
    float depth() const { return _depth; }  // lower depth draws first
    void setDepth(float depth) { _depth = depth; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void setClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    const Color& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const Color& color) { _backgroundColor = color; }
    std::uint32_t cullingMask() const { return _cullingMask; }  // bit n: layer n is drawn
    void setCullingMask(std::uint32_t mask) { _cullingMask = mask; }

    // The part of the screen (or target) drawn, as fractions: x, y, width, height.
    const glm::vec4& rect() const { return _rect; }
    void setRect(const glm::vec4& rect);  // width and height > 0
    ScreenRect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    glm::mat4 projectionMatrix() const;     // OpenGL clip space (z from -1 to 1)
    glm::mat4 worldToCameraMatrix() const;  // view space looks along -z, as OpenGL does
    glm::mat4 cameraToWorldMatrix() const;

    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    Ray viewportPointToRay(const glm::vec2& viewport) const;
    Ray screenPointToRay(const glm::vec2& pixels) const;

    bool wantsFrameCallbacks() const override { return false; }

private:
    static inline std::uint64_t s_enabledEpoch = 0;  // moves on whenever a camera is enabled or disabled
    // Half extents of the view at distance 1 (perspective) or of the whole view (orthographic).
    glm::vec2 halfExtents() const;

    // Every setting below is copied by the copy constructor (Camera.cpp): add a new one there too.
    float _fieldOfView = 60.0f;
    float _aspect = 0.0f;  // 0: follow the pixel rect
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    std::shared_ptr<RenderTexture> _targetTexture;
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    glm::vec4 _rect{0.0f, 0.0f, 1.0f, 1.0f};
    // The render target is made in code (render targets are not content assets).
    BOOST_DESCRIBE_CLASS(Camera, (Component), (), (),
                         (_fieldOfView, _aspect, _near, _far, _orthographic, _orthographicSize, _depth, _clearFlags,
                          _backgroundColor, _cullingMask, _rect))
};

}  // namespace engine
