/*
 * Builds the scene the touch-input tests share and gives them helpers to place rectangles and
 * compare points. The constructor sets the screen size, puts a scripted driver into the world's
 * input module, then creates the canvas with its scaler and an event system. A test adds its own
 * rectangles under the canvas, schedules input on the driver for a coming frame and runs frames to
 * have it delivered.
 */
#pragma once
// A headless world with scripted input and a 1080 x 1920 screen under a canvas of the same reference
// size (scale 1: canvas units are pixels), for the touch-input components.
#include "tests/support/WorldFixture.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace input_tests {

// Measures the straight distance between the points, not each axis apart. A NaN coordinate makes
// the comparison false and so fails.
inline ::testing::AssertionResult near2(glm::vec2 actual, glm::vec2 expected, float eps = 1e-3f) {
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

class InputScene : public testing_support::WorldTest {
protected:
    static constexpr int WIDTH = 1080;
    static constexpr int HEIGHT = 1920;

    InputScene() {
        engine::Screen::setSize(WIDTH, HEIGHT);
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        engine::GameObject& go = engine::GameObject::create("Canvas", std::make_unique<engine::RectTransform>());
        canvas = &go.addComponent<engine::Canvas>();
        scaler = &go.addComponent<engine::CanvasScaler>();
        scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->setReferenceResolution({WIDTH, HEIGHT});
        engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>();
    }

    // The object is created with a RectTransform in place of a plain transform, which is what
    // makes the cast below valid. Passing false to setParent keeps the local values instead of the
    // world position.
    engine::RectTransform& rect(const std::string& name, engine::Transform& parent) {
        engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
        go.transform().setParent(&parent, false);
        return static_cast<engine::RectTransform&>(go.transform());
    }
    // A rectangle over the whole parent.
    engine::RectTransform& stretched(const std::string& name, engine::Transform& parent) {
        engine::RectTransform& r = rect(name, parent);
        r.setAnchorMin({0, 0});
        r.setAnchorMax({1, 1});
        r.setSizeDelta({0, 0});
        return r;
    }

    // Kept by the fixture after the module has been given it, so tests can go on scheduling input.
    std::shared_ptr<engine::ScriptedInputDriver> input;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
};

}  // namespace input_tests
