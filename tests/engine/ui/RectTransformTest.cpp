// UI rectangles: anchors, pivot, anchored position, size delta and offsets laid out in a parent,
// kept consistent when positions are written directly, parents change size or the tree changes.
#include "engine/core/Objects.h"
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using testing_support::nearVec;

namespace {

// Checks that anchors, pivot, anchored position, size delta and offsets describe one and the same
// rectangle, whichever of them is written. The fixture holds a parent without a parent of its own;
// the tests hang children under it, change one thing, and compare the values read back with
// corners taken through the transforms. A shared table of worked layouts drives the first two
// tests. The later ones change something around the child: the parent's size, the parent itself,
// the written position, the scale and rotation, or the screen behind a scaled canvas.
class RectTransforms : public testing_support::UiTest {
protected:
    // A 400 x 300 parent centred on its pivot: its rectangle spans (-200, -150) to (200, 150).
    RectTransforms() : parent(static_cast<RectTransform&>(GameObject::create("Parent", std::make_unique<RectTransform>()).transform())) {
        // There is no parent rectangle whose anchor span could add to it, so the size delta is the
        // whole size here.
        parent.setSizeDelta({400, 300});
    }

    // Where a point at fractions `anchor` of the parent lies in the parent's space.
    glm::vec2 parentPoint(glm::vec2 anchor) const {
        // The rectangle is read on every call, so the answer follows a resize. At 400 x 300,
        // anchor (1, 0) gives (-200 + 400, -150 + 0) = (200, -150).
        const Rect pr = parent.rect();
        return pr.min() + pr.size() * anchor;
    }

    // The child's corners in the parent's space, read from its transform (not from its offsets).
    static glm::vec2 cornerInParent(const RectTransform& rt, int corner) {
        // Corner 0 is the lower left and corner 2 the upper right. Going out to world space and
        // back makes the result independent of where the parent itself stands.
        const glm::vec3 w = rt.getWorldCorners()[static_cast<std::size_t>(corner)];
        const glm::vec3 local = rt.parent()->inverseTransformPoint(w);
        return {local.x, local.y};
    }

    RectTransform& parent;
};

// The anchors, pivot, anchored position and size delta are the input; the rest is what they must
// produce. The rect (x, y, width, height) is in the child's own space, measured from its pivot,
// while localPosition is that pivot in the parent's space.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;
    glm::vec2 offsetMin, offsetMax, localPosition;
};

// The last row, traced: the anchors span 0.4 of 400 x 300 = 160 x 120, and adding the size delta
// gives 170 x 140. The rect starts at minus pivot times size, (-42.5, -105). The pivot's reference
// point in the span is (-160 + 0.25 x 160, -90 + 0.75 x 120) = (-120, 0), so the local position is
// (-117, 4). The offsets are (3 - 2.5, 4 - 15) = (0.5, -11) and (3 + 7.5, 4 + 5) = (10.5, 9).
const LayoutCase kLayoutCases[] = {
    {"PointCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {-40, -5}, {60, 45}, {10, 20}},
    {"PointLowerLeft", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {0, 0, 100, 50}, {5, 5}, {105, 55}, {-195, -145}},
    {"StretchInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -145, 380, 290}, {10, 5}, {-10, -5}, {0, 0}},
    {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 40}, {-200, -40, 400, 40}, {0, -50}, {0, -10}, {0, 140}},
    {"PartialStretchOffCentrePivot", {0.1f, 0.2f}, {0.5f, 0.6f}, {0.25f, 0.75f}, {3, 4}, {10, 20}, {-42.5f, -105, 170, 140},
     {0.5f, -11}, {10.5f, 9}, {-117, 4}},
};

TEST_F(RectTransforms, AnchorsPivotAndOffsetsAgree) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = makeRect(c.name, parent);
        rt.setAnchorMin(c.anchorMin);
        rt.setAnchorMax(c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setAnchoredPosition(c.anchoredPosition);
        rt.setSizeDelta(c.sizeDelta);

        const Rect r = rt.rect();
        EXPECT_TRUE(nearVec(r.position(), c.rect.position()));
        EXPECT_TRUE(nearVec(r.size(), c.rect.size()));
        EXPECT_TRUE(nearVec(rt.offsetMin(), c.offsetMin));
        EXPECT_TRUE(nearVec(rt.offsetMax(), c.offsetMax));
        EXPECT_TRUE(nearVec(glm::vec2(rt.localPosition()), c.localPosition));
        // What the offsets mean: each corner sits its offset away from its anchor point.
        EXPECT_TRUE(nearVec(cornerInParent(rt, 0), parentPoint(c.anchorMin) + c.offsetMin));
        EXPECT_TRUE(nearVec(cornerInParent(rt, 2), parentPoint(c.anchorMax) + c.offsetMax));
    }
}

// Holding one corner still while the other moves means that size delta and anchored position must
// change together. For PointCentre the upper offset goes from (60, 45) to (30, 57): the size delta
// becomes (70, 62) and the anchored position (-40 + 35, -5 + 31) = (-5, 26).
TEST_F(RectTransforms, SettingAnOffsetMovesOnlyThatCorner) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = makeRect(c.name, parent);
        rt.setAnchorMin(c.anchorMin);
        rt.setAnchorMax(c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setAnchoredPosition(c.anchoredPosition);
        rt.setSizeDelta(c.sizeDelta);

        const glm::vec2 lowerLeft = cornerInParent(rt, 0);
        rt.setOffsetMax(c.offsetMax + glm::vec2(-30, 12));
        EXPECT_TRUE(nearVec(cornerInParent(rt, 0), lowerLeft));
        EXPECT_TRUE(nearVec(cornerInParent(rt, 2), parentPoint(c.anchorMax) + c.offsetMax + glm::vec2(-30, 12)));
        EXPECT_TRUE(nearVec(rt.offsetMin(), c.offsetMin));

        // Taken after the first change, so the second half starts from the already moved corner.
        // The lower offset still has its table value, which is why the expectation below can build
        // on c.offsetMin.
        const glm::vec2 upperRight = cornerInParent(rt, 2);
        rt.setOffsetMin(c.offsetMin + glm::vec2(7, -3));
        EXPECT_TRUE(nearVec(cornerInParent(rt, 2), upperRight));
        EXPECT_TRUE(nearVec(cornerInParent(rt, 0), parentPoint(c.anchorMin) + c.offsetMin + glm::vec2(7, -3)));
    }
}

TEST_F(RectTransforms, ChildrenFollowTheirParentsSize) {
    RectTransform& stretched = makeRect("Stretched", parent);
    stretched.setAnchorMin({0, 0});
    stretched.setAnchorMax({1, 1});
    stretched.setSizeDelta({-20, -20});
    RectTransform& pinned = makeRect("PinnedTopRight", stretched);
    pinned.setAnchorMin({1, 1});
    pinned.setAnchorMax({1, 1});
    pinned.setPivot({1, 1});
    pinned.setAnchoredPosition({-5, -5});
    pinned.setSizeDelta({50, 30});

    // Only the outermost rectangle is written, and no frame runs before the checks: the new size
    // has to reach the child and the grandchild by the time they are read.
    parent.setSizeDelta({800, 600});

    // The anchors span the full parent, so the size is 800 - 20 by 600 - 20.
    EXPECT_TRUE(nearVec(stretched.rect().size(), {780, 580}));
    // The grandchild stays 5 in from the top-right corner of the resized middle rectangle (390, 290).
    EXPECT_TRUE(nearVec(pinned.getWorldCorners()[2], {385, 285, 0}));
    EXPECT_TRUE(nearVec(pinned.getWorldCorners()[0], {335, 255, 0}));
}

// The anchor (1, 0) lies at (200, -150), so the child starts at local (150, -110). Adding 25 to x
// gives 175, which is 25 left of the anchor.
TEST_F(RectTransforms, WritingThePositionMovesTheAnchoredPosition) {
    RectTransform& rt = makeRect("Child", parent);
    rt.setAnchorMin({1, 0});
    rt.setAnchorMax({1, 0});
    rt.setAnchoredPosition({-50, 40});

    // As a tween of the local x does, then a move in world space.
    rt.setLocalPosition({rt.localPosition().x + 25, rt.localPosition().y, 0});
    EXPECT_TRUE(nearVec(rt.anchoredPosition(), {-25, 40}));
    // Moving the parent carries the child along without touching its anchored position, so the
    // world-space step of 10 below must show up in y alone, with none of the 1000 leaking into x.
    parent.setLocalPosition({1000, 0, 0});
    rt.setPosition(rt.position() + glm::vec3(0, 10, 0));
    EXPECT_TRUE(nearVec(rt.anchoredPosition(), {-25, 50}));

    // A later resize keeps the written placement relative to the anchor.
    parent.setSizeDelta({600, 300});
    // The right edge is now at 300, so the child is expected at (275, -100).
    EXPECT_TRUE(nearVec(glm::vec2(rt.localPosition()), parentPoint({1, 0}) + glm::vec2(-25, 50)));
}

// The flag given to setParent decides what survives: with false the layout values stay and the
// rectangle moves; with true the world corners stay and the layout values are worked out anew.
TEST_F(RectTransforms, ReparentingKeepsTheLayoutOrTheWorldPlacement) {
    RectTransform& other = static_cast<RectTransform&>(GameObject::create("Other", std::make_unique<RectTransform>()).transform());
    other.setSizeDelta({100, 100});
    other.setLocalPosition({500, 500, 0});

    RectTransform& keepsLayout = makeRect("KeepsLayout", parent);
    keepsLayout.setAnchorMin({0, 0});
    keepsLayout.setAnchorMax({0, 0});
    keepsLayout.setAnchoredPosition({10, 10});
    keepsLayout.setParent(&other, false);
    EXPECT_TRUE(nearVec(keepsLayout.anchoredPosition(), {10, 10}));
    EXPECT_TRUE(nearVec(keepsLayout.position(), {500 - 50 + 10, 500 - 50 + 10, 0}));

    RectTransform& keepsWorld = makeRect("KeepsWorld", parent);
    keepsWorld.setAnchoredPosition({30, -20});
    const auto corners = keepsWorld.getWorldCorners();
    keepsWorld.setParent(&other, true);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(nearVec(keepsWorld.getWorldCorners()[i], corners[i]));
    // The anchors are at their default, the parent's centre. That was the origin before and is
    // (500, 500) now, hence the subtraction.
    EXPECT_TRUE(nearVec(keepsWorld.anchoredPosition(), {30 - 500, -20 - 500}));

    // A stretched rectangle keeps its size as well: 380 x 280 in a 100 x 100 parent.
    RectTransform& stretched = makeRect("Stretched", parent);
    stretched.setAnchorMin({0, 0});
    stretched.setAnchorMax({1, 1});
    stretched.setSizeDelta({-20, -20});
    const auto stretchedCorners = stretched.getWorldCorners();
    stretched.setParent(&other, true);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(nearVec(stretched.getWorldCorners()[i], stretchedCorners[i]));
    // The anchors now span 100 x 100, so keeping 380 x 280 takes a size delta of 280 x 180.
    EXPECT_TRUE(nearVec(stretched.sizeDelta(), {280, 180}));
    EXPECT_TRUE(nearVec(stretched.anchoredPosition(), {-500, -500}));
    // And from then on it follows its new parent like any stretched rectangle.
    other.setSizeDelta({200, 100});
    // 200 + 280 wide and 100 + 180 tall.
    EXPECT_TRUE(nearVec(stretched.rect().size(), {480, 280}));
}

// The template has no parent to be laid out in. The copy must carry the layout values over and
// apply them to the 400 x 300 parent: its upper-right corner lands at (200 - 4, 150 - 6).
TEST_F(RectTransforms, ACopyLaysItselfOutInItsNewParent) {
    GameObject& badge = world->createTemplate("Badge", std::make_unique<RectTransform>());
    auto& rt = static_cast<RectTransform&>(badge.transform());
    rt.setAnchorMin({1, 1});
    rt.setAnchorMax({1, 1});
    rt.setPivot({1, 1});
    rt.setAnchoredPosition({-4, -6});
    rt.setSizeDelta({40, 20});

    GameObject& copy = engine::instantiate(badge, &parent);
    auto* crt = engine::rectTransformOf(copy);
    ASSERT_NE(crt, nullptr);
    EXPECT_TRUE(nearVec(crt->anchoredPosition(), {-4, -6}));
    EXPECT_TRUE(nearVec(crt->sizeDelta(), {40, 20}));
    EXPECT_TRUE(nearVec(crt->getWorldCorners()[2], {196, 144, 0}));
}

TEST_F(RectTransforms, RotationAndScaleTurnAroundThePivot) {
    RectTransform& rt = makeRect("Child", parent);
    rt.setPivot({0, 0});
    rt.setSizeDelta({100, 20});
    rt.setLocalScale({2, 2, 1});
    // The pivot sits at the parent's centre, the origin, and scaling leaves it there: (100, 20)
    // doubles to (200, 40).
    EXPECT_TRUE(nearVec(rt.getWorldCorners()[2], {200, 40, 0}));

    rt.setLocalScale({1, 1, 1});
    rt.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // The long side now points up from the pivot at the parent's centre.
    EXPECT_TRUE(rt.containsScreenPoint({-10, 90}));
    // A quarter turn takes (x, y) to (-y, x), so the rectangle covers x from -20 to 0 and y from 0
    // to 100. This point would be a hit without the rotation.
    EXPECT_FALSE(rt.containsScreenPoint({90, 10}));

    // A zero scale cannot be inverted to bring the point into local space. The test must still
    // answer false, even at the pivot.
    rt.setLocalScale({0, 0, 0});
    EXPECT_FALSE(rt.containsScreenPoint({0, 0}));
}

// ---------------------------------------------------------------- a canvas sized to the screen

TEST_F(RectTransforms, WorldCornersFollowTheScreenThroughTheScaler) {
    engine::Canvas& canvas = makeCanvas("Canvas");
    auto& scaler = canvas.gameObject().addComponent<engine::CanvasScaler>();
    scaler.setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.setReferenceResolution({1080, 1920});
    // A match of 0 takes the scale from the width alone: 540 / 1080 = 0.5.
    scaler.setMatchWidthOrHeight(0);
    RectTransform& badge = makeRect("Badge", canvas.gameObject().transform());
    badge.setAnchorMin({1, 1});
    badge.setAnchorMax({1, 1});
    badge.setPivot({1, 1});
    badge.setAnchoredPosition({-10, -10});
    badge.setSizeDelta({100, 100});

    // The corners are in screen pixels, the canvas size in canvas units. At 540 x 1200 the scale
    // of 0.5 turns the inset of 10 into 5 pixels, and the canvas is 1200 / 0.5 = 2400 tall.
    struct ScreenCase {
        int width, height;
        glm::vec3 lowerLeft, upperRight;
        glm::vec2 canvasSize;
    };
    const ScreenCase cases[] = {
        {1080, 1920, {970, 1810, 0}, {1070, 1910, 0}, {1080, 1920}},
        {540, 960, {485, 905, 0}, {535, 955, 0}, {1080, 1920}},
        // Wider than the reference: the width sets the scale (0.5), the canvas grows taller.
        {540, 1200, {485, 1145, 0}, {535, 1195, 0}, {1080, 2400}},
    };
    bool viaFrame = true;
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        engine::Screen::setSize(c.width, c.height);
        // Once through the frame's own layout pass, once on demand.
        if (viaFrame) frames(1);
        else engine::LayoutRebuilder::forceRebuildLayoutImmediate(badge);
        // With three cases the order is frame, on demand, frame. The on-demand case starts from
        // the badge, yet the canvas above it has to pick up the new screen size too.
        viaFrame = !viaFrame;
        EXPECT_TRUE(nearVec(badge.getWorldCorners()[0], c.lowerLeft));
        EXPECT_TRUE(nearVec(badge.getWorldCorners()[2], c.upperRight));
        EXPECT_TRUE(nearVec(canvas.rectTransform().rect().size(), c.canvasSize));
        EXPECT_TRUE(badge.containsScreenPoint({c.upperRight.x - 1, c.upperRight.y - 1}));
    }
}

}  // namespace
