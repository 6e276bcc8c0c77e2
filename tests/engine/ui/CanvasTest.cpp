// Canvases, their scalers and canvas groups: the scale a screen gets, what a canvas draws and in
// which order, and how groups combine down the tree.
#include "engine/core/LogCapture.h"
#include "engine/core/Objects.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <utility>

using engine::Canvas;
using engine::CanvasGroup;
using engine::CanvasScaler;
using engine::GameObject;
using engine::Graphic;
using engine::Image;
using engine::RectTransform;
using testing_support::nearVec;

namespace {

using Canvases = testing_support::UiTest;

// One row of the scaler table: the settings, the screen size in pixels and the scale factor they
// should give.
struct ScaleCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWeight;
    glm::vec2 screen;
    float expected;
};

// Each row is checked twice: through computeScaleFactor alone, then through a canvas refreshed on
// a screen of that size. By width, 540 / 1080 = 0.5; by height, 960 / 1920 = 0.5. On the 540 x
// 3840 screen the ratios are 0.5 and 2, so Expand takes the smaller and Shrink the larger.
TEST_F(Canvases, ScalerTurnsTheScreenIntoAScale) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // Reference 1080 x 1920 throughout; the constant case sets a factor of 2.
    const ScaleCase cases[] = {
        {"Constant", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, {640, 480}, 2.0f},
        {"ByWidth", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {540, 1500}, 0.5f},
        {"ByHeight", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {2000, 960}, 0.5f},
        // Half the width ratio and double the height ratio cancel on the log scale.
        {"HalfwayOnLogScale", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {540, 3840}, 1.0f},
        {"Expand", Mode::ScaleWithScreenSize, Match::Expand, 0, {540, 3840}, 0.5f},
        {"Shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, {540, 3840}, 2.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas& canvas = makeCanvas(c.name);
        auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
        scaler.setUiScaleMode(c.mode);
        scaler.setScreenMatchMode(c.match);
        scaler.setReferenceResolution({1080, 1920});
        scaler.setMatchWidthOrHeight(c.matchWeight);
        // Set for every row, though only the constant mode may use it: the ByWidth row still has
        // to give 0.5.
        scaler.setScaleFactor(2.0f);
        EXPECT_NEAR(scaler.computeScaleFactor(c.screen), c.expected, 1e-4f);

        // The screen size is global state, and refresh reads it, so it has to be set first. The
        // casts lose nothing because the table holds whole numbers.
        engine::Screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        canvas.refresh();
        EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-4f);
        // The rect is measured in canvas units, so it is the screen divided by the scale: 540 x
        // 1500 at 0.5 gives 1080 x 3000.
        EXPECT_TRUE(nearVec(canvas.rectTransform().rect().size(), c.screen / c.expected));
        // The canvas covers the screen exactly.
        EXPECT_TRUE(nearVec(canvas.rectTransform().getWorldCorners()[0], {0, 0, 0}));
        // Corner 2 is the one opposite corner 0; together they pin both the position and the
        // scaled size in world space.
        EXPECT_TRUE(nearVec(canvas.rectTransform().getWorldCorners()[2], {c.screen, 0}));
    }
}

TEST_F(Canvases, ScalerRejectsSizesThatCannotScale) {
    Canvas& canvas = makeCanvas("Canvas");
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    // One zero component is enough for rejection, since the screen size is divided by the
    // reference resolution.
    EXPECT_THROW(scaler.setReferenceResolution({0, 100}), std::invalid_argument);
    EXPECT_THROW(scaler.setScaleFactor(0), std::invalid_argument);
}

TEST_F(Canvases, ACanvasUnderAPlainParentStillCoversTheScreen) {
    GameObject& container = GameObject::create("UIContainer");
    container.transform().setLocalPosition({5, 7, 0});
    container.transform().setLocalScale({3, 3, 3});
    Canvas& canvas = makeCanvas("Menu");
    // The parent's offset of (5, 7) and its scale of 3 would shift and enlarge the canvas; the fit
    // done during the next frame has to cancel both.
    canvas.transform().setParent(&container.transform(), true);
    frames(1);
    EXPECT_TRUE(nearVec(canvas.rectTransform().getWorldCorners()[0], {0, 0, 0}));
    EXPECT_TRUE(nearVec(canvas.rectTransform().getWorldCorners()[2], {1280, 720, 0}));
}

// The fit is skipped while nothing it depends on changed: each way of moving the canvas off the screen
// must bring it back on the next frame.
TEST_F(Canvases, AFittedCanvasIsFittedAgainWhateverMovesItOffTheScreen) {
    GameObject& container = GameObject::create("UIContainer");
    Canvas& canvas = makeCanvas("Menu");
    canvas.transform().setParent(&container.transform(), true);
    RectTransform& rt = canvas.rectTransform();
    // Compares two opposite world corners, so a wrong position, size, scale or rotation of the
    // canvas moves at least one of them.
    auto coversScreen = [&](glm::vec2 screen) {
        return nearVec(rt.getWorldCorners()[0], {0, 0, 0}) && nearVec(rt.getWorldCorners()[2], {screen, 0});
    };
    frames(1);
    ASSERT_TRUE(coversScreen({1280, 720}));

    // The moves add up, as nothing resets the container between them: by the last one it is
    // shifted, scaled by 3 and turned by 30 degrees all at once. The first three change the canvas
    // itself, the others only its parent.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"own size", [&] { rt.setSizeDelta({10, 10}); }},
        {"own position", [&] { rt.setPosition({40, 50, 0}); }},
        {"own scale", [&] { rt.setLocalScale({2, 2, 2}); }},
        {"parent moved", [&] { container.transform().setLocalPosition({5, 7, 0}); }},
        {"parent scaled", [&] { container.transform().setLocalScale({3, 3, 3}); }},
        {"parent turned", [&] { container.transform().setLocalEulerAngles({0, 0, 30}); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        move();
        frames(1);
        EXPECT_TRUE(coversScreen({1280, 720}));
    }

    // A new screen size alone, with no transform touched, must also cause a new fit.
    engine::Screen::setSize(800, 600);
    frames(1);
    EXPECT_TRUE(coversScreen({800, 600}));

    // A scaler added later, then changed, sets the scale of the next fit.
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    // 800 x 600 at a factor of 2 leaves a rect of 400 x 300; at 4 it is 200 x 150, while the world
    // corners stay on the screen edges.
    scaler.setScaleFactor(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
    EXPECT_TRUE(nearVec(rt.rect().size(), {400, 300}));
    scaler.setScaleFactor(4.0f);
    frames(1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 4.0f);
    EXPECT_TRUE(nearVec(rt.rect().size(), {200, 150}));
    EXPECT_TRUE(coversScreen({800, 600}));
}

// Builds Root with the children Panel and Label, and Icon under Panel. Panel carries both an image
// and the nested canvas, so disabling that canvas must hide Panel's own image as well as Icon's.
TEST_F(Canvases, NestedCanvasesShareTheRootsScaleAndDisablingOneHidesItsSubtree) {
    Canvas& root = makeCanvas("Root");
    auto& scaler = root.gameObject().addComponent<CanvasScaler>();
    scaler.setScaleFactor(2.0f);
    root.refresh();
    RectTransform& panel = makeRect("Panel", root.transform());
    Image& panelImage = panel.gameObject().addComponent<Image>();
    Canvas& nested = panel.gameObject().addComponent<Canvas>();
    RectTransform& icon = makeRect("Icon", panel);
    Image& iconImage = icon.gameObject().addComponent<Image>();
    RectTransform& label = makeRect("Label", root.transform());
    auto& labelText = label.gameObject().addComponent<engine::Text>();

    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(&nested.rootCanvas(), &root);
    // The nested canvas has no scaler of its own; the 2 comes from the root.
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 2.0f);
    // Depth first: a parent before its children, earlier siblings before later ones.
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&panelImage, &iconImage, &labelText));
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&root));

    // Label sits beside Panel, outside the nested canvas, so it alone is still drawn.
    nested.setEnabled(false);
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&labelText));
    // Changed while the whole subtree is hidden, this must still count once the nested canvas is
    // back: Panel's image returns and Icon's does not.
    iconImage.setEnabled(false);
    nested.setEnabled(true);
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&panelImage, &labelText));

    // Every change after a first answer shows in the next one.
    label.setAsFirstSibling();
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&labelText, &panelImage));
    // A new child goes last among its siblings, so it is drawn after Panel.
    Image& added = makeRect("Added", root.transform()).gameObject().addComponent<Image>();
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&labelText, &panelImage, &added));
    // Takes the nested canvas, Icon and both images along with Panel, so none of those references
    // may be used after this line.
    engine::destroyImmediate(panel.gameObject());
    label.gameObject().setActive(false);
    EXPECT_THAT(root.graphicsInDrawOrder(), ::testing::ElementsAre(&added));
}

// Follows the list of root canvases through each kind of change. A lower sorting order is drawn
// earlier, and on a tie the canvas enabled earlier goes first. Top is created first but has order
// 5, so it comes last.
TEST_F(Canvases, RootCanvasesDrawBySortingOrderThenByEnableOrder) {
    Canvas& top = makeCanvas("Top", 5);
    Canvas& first = makeCanvas("First", 0);
    Canvas& second = makeCanvas("Second", 0);
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&first, &second, &top));
    // Switching the object off and on counts as a new enabling, which puts First behind Second
    // although both keep order 0.
    first.gameObject().setActive(false);
    first.gameObject().setActive(true);
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&second, &first, &top));
    engine::destroyImmediate(second.gameObject());
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&first, &top));
    // 9 now exceeds Top's 5, so First moves to the end.
    first.setSortingOrder(9);
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&top, &first));
    top.setEnabled(false);
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::ElementsAre(&first));
    // Top is still disabled and First is now nested, which leaves Outer as the only root.
    first.transform().setParent(&makeCanvas("Outer", 1).transform(), false);
    EXPECT_THAT(Canvas::rootCanvasesInDrawOrder(), ::testing::SizeIs(1));
    EXPECT_FALSE(Canvas::rootCanvasesInDrawOrder().front() == &first) << "a canvas moved under another is no root";
}

// Adding the component is still allowed, but it logs exactly one message, naming the object. The
// count is asserted first because the next line indexes the log.
TEST_F(Canvases, ACanvasOnAPlainTransformIsReported) {
    GameObject& go = GameObject::create("NotUi");
    go.addComponent<Canvas>();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, ::testing::StartsWith("[Canvas::rectTransform] 'NotUi' has a plain Transform"));
}

// ---------------------------------------------------------------- canvas groups

class CanvasGroups : public testing_support::UiTest {
protected:
    // Members are initialised in the order they are declared, not in the order of this list. Each
    // initialiser uses an earlier member, such as leaf needing inner, so the declarations below
    // must keep this order.
    CanvasGroups()
        : canvas(makeCanvas("Canvas")),
          outer(makeRect("Outer", canvas.transform())),
          inner(makeRect("Inner", outer)),
          leaf(makeRect("Leaf", inner)),
          image(leaf.gameObject().addComponent<Image>()),
          outerGroup(outer.gameObject().addComponent<CanvasGroup>()),
          innerGroup(inner.gameObject().addComponent<CanvasGroup>()) {}

    Canvas& canvas;
    RectTransform& outer;
    RectTransform& inner;
    RectTransform& leaf;
    Image& image;
    CanvasGroup& outerGroup;
    CanvasGroup& innerGroup;
};

TEST_F(CanvasGroups, AlphaMultipliesDownTheTree) {
    image.setColor({1, 1, 1, 0.8f});
    outerGroup.setAlpha(0.5f);
    innerGroup.setAlpha(0.5f);
    // 0.5 * 0.5 = 0.25 from the two groups; the image's own 0.8 then gives 0.8 * 0.25 = 0.2. The
    // stored colour is left alone, so color() still reports 0.8.
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(leaf.gameObject()), 0.25f);
    EXPECT_FLOAT_EQ(image.effectiveColor().a, 0.2f);
    EXPECT_FLOAT_EQ(image.color().a, 0.8f);

    // Inner now cuts off Outer, leaving only its own 0.5.
    innerGroup.setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(leaf.gameObject()), 0.5f);
    // A disabled group loses both its alpha and its ignore flag, so Outer counts again and the
    // result is Outer's 0.5 rather than Inner's.
    innerGroup.setEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(leaf.gameObject()), 0.5f);

    // Alpha is clamped to at most 1 when it is set.
    outerGroup.setAlpha(7.0f);
    EXPECT_FLOAT_EQ(outerGroup.alpha(), 1.0f);
}

// Starts from the defaults, where both are allowed, then blocks them on the outer group alone and
// asks from the leaf, two levels further down.
TEST_F(CanvasGroups, AnyGroupAboveCanStopInteractionAndRaycasts) {
    EXPECT_TRUE(CanvasGroup::interactionAllowed(leaf.gameObject()));
    EXPECT_TRUE(CanvasGroup::raycastsAllowed(leaf.gameObject()));
    outerGroup.setInteractable(false);
    outerGroup.setBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::interactionAllowed(leaf.gameObject()));
    EXPECT_FALSE(CanvasGroup::raycastsAllowed(leaf.gameObject()));
    // A group that ignores its parents takes back control of its subtree.
    innerGroup.setIgnoreParentGroups(true);
    EXPECT_TRUE(CanvasGroup::interactionAllowed(leaf.gameObject()));
    EXPECT_TRUE(CanvasGroup::raycastsAllowed(leaf.gameObject()));
    // The parent of inner is outer, whose own group still blocks raycasts: the override applies
    // from inner downwards and not above it.
    EXPECT_FALSE(CanvasGroup::raycastsAllowed(inner.parentRectTransform()->gameObject()));
}

}  // namespace
