#pragma once
// Rectangles for UI tests: under a parent, or pinned to its lower-left corner so that in a scale-1
// canvas their units are the screen's pixels.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace testing_support {

inline engine::RectTransform& rectUnder(const std::string& name, engine::Transform& parent) {
    engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
    go.transform().setParent(&parent, false);
    return static_cast<engine::RectTransform&>(go.transform());
}

inline engine::RectTransform& pixelRectUnder(const std::string& name, engine::Transform& parent, glm::vec2 position, glm::vec2 size) {
    engine::RectTransform& rt = rectUnder(name, parent);
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({0, 0});
    rt.setPivot({0, 0});
    rt.setAnchoredPosition(position);
    rt.setSizeDelta(size);
    return rt;
}

}  // namespace testing_support
