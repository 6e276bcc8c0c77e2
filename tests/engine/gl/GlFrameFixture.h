#pragma once
// A small off-screen window shared by a suite, and per test a fresh world drawn by the GL backend,
// with helpers that place a camera, a light and a mesh in a line each.
#include "engine/core/FrameDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/image/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/PixelRect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testing_support {

class GlFrameTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 96;
    static constexpr int HEIGHT = 96;
    static inline const engine::Color BACKGROUND{0.1f, 0.1f, 0.1f, 1.0f};

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // ctest sets it too; a bare run needs no display either
        engine::WindowSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.resizable = false;
        window = new engine::GlWindow(settings);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    GlFrameTest() : world(std::make_unique<engine::World>()) {
        engine::Screen::setSize(WIDTH, HEIGHT);
        auto gl = std::make_unique<engine::GlRenderBackend>();
        backend = gl.get();
        world->addModule<engine::RenderModule>(std::move(gl));
    }
    ~GlFrameTest() override { world.reset(); }

    // A camera at `position` looking at `target`, clearing to BACKGROUND.
    engine::Camera& makeCamera(const glm::vec3& position, const glm::vec3& target = glm::vec3(0.0f)) {
        engine::GameObject& go = engine::GameObject::create("Camera");
        go.setTag(engine::Camera::MAIN_CAMERA_TAG);
        go.transform().setPosition(position);
        go.transform().lookAt(target);
        auto& camera = go.addComponent<engine::Camera>();
        camera.setClearFlags(engine::CameraClearFlags::SolidColor);
        camera.setBackgroundColor(BACKGROUND);
        return camera;
    }
    // A sun shining along `direction`.
    engine::Light& makeSun(const glm::vec3& direction) {
        engine::GameObject& go = engine::GameObject::create("Sun");
        go.transform().lookAt(direction);
        return go.addComponent<engine::Light>();
    }
    engine::MeshRenderer& makeMesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                   const glm::vec3& position = glm::vec3(0.0f)) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.transform().setPosition(position);
        go.addComponent<engine::MeshFilter>(std::move(mesh));
        return go.addComponent<engine::MeshRenderer>(std::move(material));
    }

    // Runs `n` frames and returns the window's pixels as the last one left them.
    std::shared_ptr<engine::Texture> frame(int n = 1) {
        engine::HeadlessDriver(*world).runFrames(static_cast<std::uint64_t>(n));
        return backend->readScreen();
    }

    static inline engine::GlWindow* window = nullptr;
    std::unique_ptr<engine::World> world;
    engine::GlRenderBackend* backend = nullptr;
};

// A canvas at scale 1 (its units are the window's pixels from the bottom-left) holding one object
// `name` whose rectangle has its lower-left corner at `corner`.
inline engine::GameObject& makeCanvasRect(const std::string& name, const glm::vec2& corner, const glm::vec2& size) {
    engine::GameObject& canvasObject = engine::GameObject::create("Canvas", std::make_unique<engine::RectTransform>());
    canvasObject.addComponent<engine::Canvas>();
    return pixelRectUnder(name, canvasObject.transform(), corner, size).gameObject();
}

// Channel distance, for "this pixel shows that colour" within a tolerance.
inline float colorDistance(const engine::Color& a, const engine::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace testing_support
