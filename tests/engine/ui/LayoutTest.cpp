// Layout groups lining children up, and layout passes asked for now rather than at the next frame.
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

using engine::Canvas;
using engine::RectTransform;
using engine::TextAnchor;
using testing_support::nearVec;

namespace {

class Layouts : public testing_support::UiTest {
protected:
    // A 300 x 200 row in the lower-left corner of a 1280 x 720 screen, with three children.
    Layouts() : canvas(makeCanvas("Canvas")), row(makePixelRect("Row", canvas.transform(), {0, 0}, {300, 200})) {
        a = &child("A", {40, 20});
        b = &child("B", {60, 40});
        c = &child("C", {20, 60});
    }

    RectTransform& child(const std::string& name, glm::vec2 size) {
        RectTransform& rt = makeRect(name, row);
        rt.setSizeDelta(size);
        return rt;
    }
    // A child's lower-left and upper-right corners on the screen.
    static glm::vec2 lowerLeft(const RectTransform& rt) { return glm::vec2(rt.getWorldCorners()[0]); }
    static glm::vec2 upperRight(const RectTransform& rt) { return glm::vec2(rt.getWorldCorners()[2]); }

    Canvas& canvas;
    RectTransform& row;
    RectTransform* a = nullptr;
    RectTransform* b = nullptr;
    RectTransform* c = nullptr;
};

TEST_F(Layouts, AHorizontalGroupLinesChildrenUpInSiblingOrder) {
    auto& group = row.gameObject().addComponent<engine::HorizontalLayoutGroup>();
    group.setPadding({10, 20, 5, 15});
    group.setSpacing(4);
    group.setChildAlignment(TextAnchor::UpperLeft);
    group.setLayout();
    // From x = 10, 4 apart, tops 5 below the row's top (y = 200).
    EXPECT_TRUE(nearVec(lowerLeft(*a), {10, 175}));
    EXPECT_TRUE(nearVec(lowerLeft(*b), {54, 155}));
    EXPECT_TRUE(nearVec(upperRight(*c), {138, 195}));

    // Centred in what the padding leaves (270 x 180): the block of 128 starts at 10 + 71.
    group.setChildAlignment(TextAnchor::MiddleCenter);
    c->gameObject().setActive(false);
    group.setLayout();
    EXPECT_TRUE(nearVec(lowerLeft(*a), {10 + (270 - 104) / 2.0f, 15 + (180 - 20) / 2.0f}));
    EXPECT_TRUE(nearVec(lowerLeft(*b), {10 + (270 - 104) / 2.0f + 44, 15 + (180 - 40) / 2.0f}));
}

TEST_F(Layouts, AVerticalGroupStacksChildrenFromTheTop) {
    auto& group = row.gameObject().addComponent<engine::VerticalLayoutGroup>();
    group.setSpacing(10);
    group.setChildAlignment(TextAnchor::LowerRight);
    group.setLayout();
    // 20 + 40 + 60 + 2 x 10 = 140 tall, pushed to the bottom: the top child's top is at 140.
    EXPECT_TRUE(nearVec(upperRight(*a), {300, 140}));
    EXPECT_TRUE(nearVec(upperRight(*b), {300, 110}));
    EXPECT_TRUE(nearVec(lowerLeft(*c), {280, 0}));
}

TEST_F(Layouts, AForcedUpdateLaysOutAtOnce) {
    row.gameObject().addComponent<engine::HorizontalLayoutGroup>();
    frames(1);
    EXPECT_TRUE(nearVec(lowerLeft(*b), {40, 160}));

    // A child grows: the row is laid out again by the next frame, or now when asked.
    a->setSizeDelta({90, 20});
    EXPECT_TRUE(nearVec(lowerLeft(*b), {40, 160})) << "nothing moves by itself";
    Canvas::forceUpdateCanvases();
    EXPECT_TRUE(nearVec(lowerLeft(*b), {90, 160}));
    a->setSizeDelta({30, 20});
    engine::LayoutRebuilder::forceRebuildLayoutImmediate(row);
    EXPECT_TRUE(nearVec(lowerLeft(*b), {30, 160}));
    a->setSizeDelta({50, 20});
    frames(1);
    EXPECT_TRUE(nearVec(lowerLeft(*b), {50, 160}));

    // The screen changes size: the canvas follows at once when asked.
    engine::Screen::setSize(800, 600);
    Canvas::forceUpdateCanvases();
    EXPECT_TRUE(nearVec(canvas.rectTransform().rect().size(), {800, 600}));
}

}  // namespace
