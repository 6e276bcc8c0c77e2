/*
 * Checks the UI tween helpers against real components by starting a tween, stepping the world a
 * counted number of frames and reading the property back. A 0.5 second tween is half done after 15
 * frames and finished after 30, so the fixture steps 1/60 second per frame. The number of running
 * tweens is read from the shared tween engine, which is why leftovers must finish before they are
 * counted.
 */
#include "engine/tween/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using engine::Ease;
using engine::GameObject;

class UiTweensTest : public testing_support::WorldTest {
protected:
    // The object is created with a RectTransform as its transform, which is what makes the
    // static_cast below valid; element must stay declared before rect.
    GameObject& element = GameObject::create("Element", std::make_unique<engine::RectTransform>());
    engine::RectTransform& rect = static_cast<engine::RectTransform&>(element.transform());
};

TEST_F(UiTweensTest, FadesRunFromTheCurrentAlphaToTheEndAndStopWithTheirElement) {
    auto& image = element.addComponent<engine::Image>();
    auto& group = element.addComponent<engine::CanvasGroup>();
    const struct {
        const char* name;
        engine::Component* target;
        std::function<float()> alpha;
        std::function<engine::TweenHandle(float, float)> fade;
    } cases[]{
        {"image", &image, [&] { return image.color().a; }, [&](float a, float d) { return engine::doFade(image, a, d); }},
        {"canvas group", &group, [&] { return group.alpha(); }, [&](float a, float d) { return engine::doFade(group, a, d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the component's initial alpha of 1, so the linear midpoint is 1 + (0 - 1) *
        // 0.5 = 0.5.
        c.fade(0.0f, 0.5f).setEase(Ease::Linear);
        frames(15);
        EXPECT_NEAR(c.alpha(), 0.5f, 1e-4f);
        frames(15);
        EXPECT_EQ(c.alpha(), 0.0f);
        c.fade(0.8f, 0.5f).setEase(Ease::Linear);
        frames(15);
        EXPECT_NEAR(c.alpha(), 0.4f, 1e-4f) << "the second fade starts where the first ended";
    }
    // The last fade of the loop was left halfway, so its other 15 frames must pass before the
    // count can be zero.
    frames(15);
    ASSERT_EQ(engine::Tween::engine().activeCount(), 0u);
    // Each fade is owned by its component: destroying the image drops its fade, the group's runs on.
    engine::doFade(image, 1.0f, 0.5f);
    engine::doFade(group, 0.1f, 0.5f);
    frames(5);
    EXPECT_EQ(engine::Tween::engine().activeCount(), 2u);
    engine::destroyImmediate(image);
    frames(1);
    EXPECT_EQ(engine::Tween::engine().activeCount(), 1u);
    // 5 + 1 + 24 makes the full 30 frames, so the group's fade lands exactly on its end value.
    frames(24);
    EXPECT_EQ(group.alpha(), 0.1f);
}

TEST_F(UiTweensTest, AnchorPositionAndScaleFollowTheEase) {
    rect.setAnchoredPosition({10.0f, 20.0f});
    engine::doAnchorPos(rect, {110.0f, -30.0f}, 0.5f);  // the default out-quad
    engine::doScale(rect, 2.0f, 0.5f).setEase(Ease::Linear);
    frames(15);
    // Out-quad gives 1 - (1 - 0.5)^2 = 0.75, so the position is (85, -17.5) here, while the linear
    // scale has gone from 1 to 1.5.
    const float eased = 0.75f;  // out-quad at t = 0.5
    EXPECT_NEAR(rect.anchoredPosition().x, 10.0f + 100.0f * eased, 1e-3f);
    EXPECT_NEAR(rect.anchoredPosition().y, 20.0f - 50.0f * eased, 1e-3f);
    EXPECT_NEAR(rect.localScale().x, 1.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(rect.anchoredPosition(), (glm::vec2{110.0f, -30.0f}));
    EXPECT_EQ(rect.localScale(), glm::vec3(2.0f));
}

}  // namespace
