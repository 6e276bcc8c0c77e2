// The progress bar: grows toward its target at the set speed, drops at once, hides its image at zero.
#include "game/map/hud/UILevelGameProgress.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Writes a field by the name it has in the type's content description, so the fixture can wire the
// component without a public setter.
template <class V> void setField(UILevelGameProgress& p, std::string_view name, V value) {
    engine::content::FieldIndexer(&p, engine::content::describeType<UILevelGameProgress>()).set<V>(name, std::move(value));
}

class UILevelGameProgressTest : public testing_support::WorldTest {
protected:
    // The root is switched off while the parts are built and switched on last, so the component
    // first becomes active with its image, its rectangle and its speed already set.
    UILevelGameProgressTest() {
        engine::GameObject& root = engine::GameObject::create("Progress", std::make_unique<engine::RectTransform>());
        root.setActive(false);
        root.addComponent<engine::Canvas>();
        engine::GameObject& track = engine::GameObject::create("Track", std::make_unique<engine::RectTransform>());
        track.transform().setParent(&root.transform(), false);
        engine::rectTransformOf(track)->setSizeDelta({400, 40});
        engine::GameObject& barObject = engine::GameObject::create("Bar", std::make_unique<engine::RectTransform>());
        barObject.transform().setParent(&track.transform(), false);
        bar = engine::rectTransformOf(barObject);
        bar->setAnchorMin({0, 0});
        bar->setAnchorMax({1, 1});
        bar->setSizeDelta({0, 0});  // stretched over the track
        image = &barObject.addComponent<engine::Image>();
        progress = &root.addComponent<UILevelGameProgress>();
        setField(*progress, "_progressBar", engine::Ref<engine::Image>(image));
        setField(*progress, "_progressBarRectTransform", engine::Ref<engine::RectTransform>(bar));
        setField(*progress, "_progressAnimateSpeed", 0.5f);
        root.setActive(true);
    }
    // The bar is anchored to both ends of the 400-wide track, so this is how far its right edge
    // lies from the track's right end: 0 when full, -400 when empty, and -400 * (1 - ratio)
    // between.
    float right() const { return bar->offsetMax().x; }

    engine::RectTransform* bar = nullptr;
    engine::Image* image = nullptr;
    UILevelGameProgress* progress = nullptr;
};

TEST_F(UILevelGameProgressTest, GrowsAtItsSpeedDropsAtOnceAndHidesAtZero) {
    frames(1);
    EXPECT_FLOAT_EQ(right(), -400.0f);  // the first frame empties the bar

    progress->update(0.5f);
    EXPECT_TRUE(image->enabled());
    // 0.5 s at 0.5 units per second gives a ratio of 0.25, so the edge stands at -400 * 0.75 =
    // -300. The tolerance of 4 is the ratio's 0.01 times the width of 400.
    seconds(0.5);  // 0.5 units/s: a quarter shown
    EXPECT_NEAR(progress->animatedRatioValue(), 0.25f, 0.01f);
    EXPECT_NEAR(right(), -300.0f, 4.0f);
    // After 1.5 s in all the speed alone would have reached 0.75, so standing at 0.5 shows the
    // cap.
    seconds(1.0);  // capped at the target
    EXPECT_FLOAT_EQ(progress->animatedRatioValue(), 0.5f);
    EXPECT_FLOAT_EQ(right(), -200.0f);
    EXPECT_FLOAT_EQ(bar->rect().width, 200.0f);
    EXPECT_FLOAT_EQ(bar->offsetMax().y, 0.0f);

    // A lower target is taken over whole in one frame: -400 * 0.8 = -320.
    progress->update(0.2f);
    frames(1);
    EXPECT_FLOAT_EQ(progress->animatedRatioValue(), 0.2f);
    EXPECT_FLOAT_EQ(right(), -320.0f);

    // The image is hidden by the call itself, while the edge is only checked after a frame has
    // run.
    progress->initialize();
    EXPECT_FALSE(image->enabled());
    frames(1);
    EXPECT_FLOAT_EQ(right(), -400.0f);
    progress->update(1e-30f);  // any positive share shows the bar
    EXPECT_TRUE(image->enabled());
}

}  // namespace
