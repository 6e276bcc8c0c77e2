#pragma once
// A headless world with helpers that build UI trees in a few lines.
#include "tests/support/WorldFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/PixelRect.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

inline ::testing::AssertionResult nearVec(const glm::vec2& actual, const glm::vec2& expected, float eps = 1e-3f) {
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

inline ::testing::AssertionResult nearVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
                                         << ", " << expected.y << ", " << expected.z << ")";
}

class UiTest : public WorldTest {
protected:
    // A root canvas; with a scaler only when a reference resolution is given.
    engine::Canvas& makeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
        engine::Canvas& canvas = go.addComponent<engine::Canvas>();
        canvas.setSortingOrder(sortingOrder);
        return canvas;
    }

    engine::RectTransform& makeRect(const std::string& name, engine::Transform& parent) { return rectUnder(name, parent); }

    // A rectangle pinned to the parent's lower-left corner: in a scale-1 canvas, pixels on the screen.
    engine::RectTransform& makePixelRect(const std::string& name, engine::Transform& parent, glm::vec2 position, glm::vec2 size) {
        return pixelRectUnder(name, parent, position, size);
    }
};

}  // namespace testing_support
