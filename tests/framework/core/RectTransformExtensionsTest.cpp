/*
 * Sets one inset at a time on a stretched rectangle and compares both corner offsets with the
 * expected result.
 */
#include "framework/core/RectTransformExtensions.h"

#include "engine/ui/RectTransform.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Tovik::RectTransformExtensions;

// Both corners are listed in full, so a setter that also moves another edge fails its case.
struct InsetCase {
    const char* name;
    std::function<void(engine::RectTransform&, float)> set;
    glm::vec2 offsetMin, offsetMax;  // expected after setting 12
};

class RectTransformInsets : public testing_support::WorldTest {};

TEST_F(RectTransformInsets, EachInsetMovesOneEdgeOnly) {
    // Offsets before: lower-left (-5, -7), upper-right (15, 33).
    const std::vector<InsetCase> cases{
        {"left", RectTransformExtensions::SetLeft, {12, -7}, {15, 33}},
        {"right", RectTransformExtensions::SetRight, {-5, -7}, {-12, 33}},
        {"top", RectTransformExtensions::SetTop, {-5, -7}, {15, -12}},
        {"bottom", RectTransformExtensions::SetBottom, {-5, 12}, {15, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& object = engine::GameObject::create(c.name, std::make_unique<engine::RectTransform>());
        auto& rt = *engine::rectTransformOf(object);
        // The anchors span the whole parent, which makes the offsets distances from its edges.
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({1, 1});
        rt.setOffsetMin({-5, -7});
        rt.setOffsetMax({15, 33});

        c.set(rt, 12);
        EXPECT_EQ(rt.offsetMin(), c.offsetMin);
        EXPECT_EQ(rt.offsetMax(), c.offsetMax);
    }
}

}  // namespace
