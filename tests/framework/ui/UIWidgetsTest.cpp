// The small UI widgets: the sprite animator on the game clock and by hand, the aspect-ratio fitter's
// shrinking, and the flag-and-label layout measured with the real font.
#include "framework/ui/DynamicText.h"
#include "framework/ui/UIAnimator.h"
#include "framework/ui/UIAspectRatioFitter.h"

#include "tests/support/WorldFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tovik::UI::DynamicText;
using Tovik::UI::UIAnimator;
using Tovik::UI::UIAspectRatioFitter;

// Each call makes a new texture and sprite, so two sprites of equal size still differ by pointer.
// The sizes are cut to whole pixels for the texture, while the sprite's rectangle keeps the
// floats.
std::shared_ptr<engine::Sprite> sprite(float width, float height) {
    return engine::Sprite::create(engine::Texture::create(static_cast<int>(width), static_cast<int>(height)),
                                  {0, 0, width, height});
}

// Pass false when components need their settings before they start: the caller adds and configures
// them, then activates the object.
engine::GameObject& uiObject(const std::string& name, bool active = true) {
    engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
    go.setActive(active);
    return go;
}

// ---------------------------------------------------------------- UIAnimator

class UIAnimatorTest : public testing_support::WorldTest {
protected:
    // Builds the animator on an inactive object, so a test can still change looping or manual
    // control before start(). Four frames over 0.4 s give 0.1 s each.
    UIAnimatorTest() {
        for (int i = 0; i < 4; ++i) sprites.push_back(sprite(8.0f + static_cast<float>(i), 8.0f));
        engine::GameObject& go = uiObject("Coin", false);
        image = &go.addComponent<engine::Image>();
        animator = &go.addComponent<UIAnimator>();
        animator->setImage(image);
        animator->setSprites(sprites);
        animator->setAnimationCompleteTime(0.4f);  // a tenth of a second a frame
    }
    void start() { animator->gameObject().setActive(true); }
    // Which of the four frames the image shows, -1 for another sprite.
    int shownFrame() const {
        // Compares pointers, not pictures, which works because the four sprites are separate
        // objects. An image without a sprite also gives -1.
        for (std::size_t i = 0; i < sprites.size(); ++i)
            if (image->sprite() == sprites[i]) return static_cast<int>(i);
        return -1;
    }
    // The frame shown in the middle of each tenth of a second, for `count` tenths.
    std::vector<int> timeline(int count) {
        std::vector<int> shown;
        // The half step puts readings at 0.05, 0.15, 0.25 s and so on, away from the moments when
        // frames change, so a change that comes a tick late doesn't alter the result.
        seconds(0.05);
        for (int i = 0; i < count; ++i) {
            shown.push_back(shownFrame());
            seconds(0.1);
        }
        return shown;
    }

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    engine::Image* image = nullptr;
    UIAnimator* animator = nullptr;
};

TEST_F(UIAnimatorTest, LoopingAnimatorStepsThroughTheFramesOnTheGameClock) {
    start();
    EXPECT_EQ(shownFrame(), 0);
    // Frame by frame for a second: which sprite comes when, and for how long it stays.
    std::vector<int> order;
    std::vector<int> held;  // 60 Hz frames each sprite stayed
    // Each turn reads the sprite before advancing, so the first reading belongs to the moment of
    // activation. A new entry is opened when the sprite differs from the last one recorded.
    for (int i = 0; i < 60; ++i) {
        if (order.empty() || order.back() != shownFrame()) {
            order.push_back(shownFrame());
            held.push_back(0);
        }
        ++held.back();
        frames(1);
    }
    // Held for 7 ticks each, eight sprites use 56 of the 60 and leave 4 for the ninth, the second
    // return to 0. The end of the loop cuts that last one short, so its count is dropped before
    // the durations are checked.
    EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2, 3, 0, 1, 2, 3, 0));
    // A tenth of a second each, give or take the frame in which its wait ends.
    held.pop_back();
    EXPECT_THAT(held, ::testing::Each(::testing::AllOf(::testing::Ge(6), ::testing::Le(7))));
    EXPECT_TRUE(animator->animating());
}

TEST_F(UIAnimatorTest, StoppedClockHoldsTheFrame) {
    start();
    // At 0.15 s the animator is midway through its second frame, index 1.
    seconds(0.15);
    // Scaled time stands still at 0, so the wait for the next frame doesn't end however many
    // frames the world runs.
    engine::Time::setTimeScale(0.0f);
    seconds(1.0);
    EXPECT_EQ(shownFrame(), 1);
}

TEST_F(UIAnimatorTest, OneShotAnimatorKeepsTheLastFrameAndNeverPlaysAgain) {
    animator->setLoop(false);
    start();
    // The readings at 0.45 and 0.55 s fall after the full 0.4 s run, and still show index 3 where
    // a looping animator would be back at the start.
    EXPECT_THAT(timeline(6), ::testing::ElementsAre(0, 1, 2, 3, 3, 3));
    EXPECT_FALSE(animator->animating());
    // Switching the object off and on is what would start a looping animator again. A finished
    // one-shot must keep frame 3 through it.
    animator->gameObject().setActive(false);
    animator->gameObject().setActive(true);
    seconds(0.5);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(UIAnimatorTest, DisabledAnimatorStops) {
    start();
    seconds(0.15);
    // Disables the component alone: the object stays active and the image keeps showing the frame
    // it had.
    animator->setEnabled(false);
    seconds(1.0);
    EXPECT_EQ(shownFrame(), 1);
}

TEST_F(UIAnimatorTest, ManualAnimatorShowsTheFirstFrameAndMovesOnlyWhenAsked) {
    animator->setControlManually(true);
    start();
    seconds(1.0);
    EXPECT_EQ(shownFrame(), 0);
    std::vector<int> shown;
    // Five steps over four frames go past the end once, so the wrap from 3 to 0 is covered as well
    // as the step after it.
    for (int i = 0; i < 5; ++i) {
        animator->nextFrame();
        shown.push_back(shownFrame());
    }
    EXPECT_THAT(shown, ::testing::ElementsAre(1, 2, 3, 0, 1));
    animator->setFrame(3);
    EXPECT_EQ(shownFrame(), 3);
    // 4 is the first index past the end, 17 lies far beyond it and -1 is below the start. Unlike
    // nextFrame, setFrame doesn't wrap.
    for (int bad : {4, 17, -1}) {
        try {
            animator->setFrame(bad);
            // ADD_FAILURE lets the loop go on to the remaining indexes, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "[UIAnimator::setFrame(int _)] index:" + std::to_string(bad) + " is out of bounds.");
        }
    }
    // A rejected index leaves the image as it was, at the frame set before the loop.
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(UIAnimatorTest, AnimatorWithoutFramesOrImageDoesNothing) {
    animator->setSprites({});
    start();
    seconds(0.5);
    animator->nextFrame();
    EXPECT_EQ(image->sprite(), nullptr);
    // With an empty list even index 0 is out of range, so setFrame throws where nextFrame quietly
    // does nothing.
    EXPECT_THROW(animator->setFrame(0), std::out_of_range);
}

// ---------------------------------------------------------------- UIAspectRatioFitter

class UIAspectRatioFitterTest : public testing_support::WorldTest {
protected:
    // A rectangle of the size, with an image of the sprite, fitted on creation.
    UIAspectRatioFitter& fit(glm::vec2 size, std::shared_ptr<engine::Sprite> s) {
        // The rectangle's size and the sprite have to be in place before the activation, since the
        // fitter measures both when it starts. Changing them afterwards would not be what these
        // tests check.
        engine::GameObject& go = uiObject("Picture", false);
        engine::rectTransformOf(go)->setSizeDelta(size);
        go.addComponent<engine::Image>().setSprite(std::move(s));
        UIAspectRatioFitter& fitter = go.addComponent<UIAspectRatioFitter>();
        go.setActive(true);
        return fitter;
    }
    static glm::vec2 sizeOf(const UIAspectRatioFitter& fitter) {
        return engine::rectTransformOf(fitter.gameObject())->sizeDelta();
    }
};

TEST_F(UIAspectRatioFitterTest, RectangleShrinksToTheSpritesRatio) {
    // `rect` and `sprite` go in; `size` and `rate` are expected out. The rate is new size over old
    // on each axis: a width cut from 200 to 100 gives 0.5, and an untouched axis gives 1.
    struct Case {
        glm::vec2 rect;
        glm::vec2 sprite;
        glm::vec2 size;
        glm::vec2 rate;
    };
    // One side is kept and the other follows from the sprite's ratio. 150x100 has ratio 1.5
    // against the sprite's 2, so the height becomes 150 / 2 = 75 and its rate 0.75. 300x100 has
    // ratio 3, so the width becomes 100 * 2 = 200 and its rate 2/3. Neither side grows in these
    // cases.
    const Case cases[] = {
        {{200, 100}, {64, 64}, {100, 100}, {0.5f, 1.0f}},    // wider: loses width
        {{100, 200}, {64, 64}, {100, 100}, {1.0f, 0.5f}},    // taller: loses height
        {{150, 100}, {200, 100}, {150, 75}, {1.0f, 0.75f}},  // less wide than a 2:1 sprite
        {{300, 100}, {200, 100}, {200, 100}, {2.0f / 3.0f, 1.0f}},
        {{200, 100}, {201, 100}, {200, 100}, {1.0f, 1.0f}},  // within 0.01: kept
        {{199, 100}, {200, 100}, {199, 100}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        UIAspectRatioFitter& fitter = fit(c.rect, sprite(c.sprite.x, c.sprite.y));
        EXPECT_FLOAT_EQ(sizeOf(fitter).x, c.size.x) << c.rect.x << "x" << c.rect.y;
        EXPECT_FLOAT_EQ(sizeOf(fitter).y, c.size.y) << c.rect.x << "x" << c.rect.y;
        EXPECT_FLOAT_EQ(fitter.exchangeRate().x, c.rate.x) << c.rect.x << "x" << c.rect.y;
        EXPECT_FLOAT_EQ(fitter.exchangeRate().y, c.rate.y) << c.rect.x << "x" << c.rect.y;
        EXPECT_FLOAT_EQ(fitter.textureAspectRatio, c.sprite.x / c.sprite.y);
        // This is the ratio before fitting: 200x100 reports 2 even though the rectangle ends up
        // square.
        EXPECT_FLOAT_EQ(fitter.rectAspectRatio, c.rect.x / c.rect.y);
    }
}

TEST_F(UIAspectRatioFitterTest, StretchedRectangleLosesTheDifferenceFromItsSizeDelta) {
    engine::GameObject& parent = uiObject("Frame");
    engine::rectTransformOf(parent)->setSizeDelta({400, 100});
    engine::GameObject& go = uiObject("Picture", false);
    go.transform().setParent(&parent.transform(), false);
    engine::RectTransform* rect = engine::rectTransformOf(go);
    // With the anchors at the parent's corners, sizeDelta is the difference from the parent's size
    // and not the size itself. At {0, 0} the rectangle is therefore 400x100.
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setSizeDelta({0, 0});
    go.addComponent<engine::Image>().setSprite(sprite(64, 64));
    UIAspectRatioFitter& fitter = go.addComponent<UIAspectRatioFitter>();
    go.setActive(true);
    // The square sprite calls for a width of 100, which is 400 less 300. Writing 100 into
    // sizeDelta instead would make the rectangle 500 wide.
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, -300.0f);
    EXPECT_FLOAT_EQ(rect->rect().width, 100.0f);
    // The rate compares real widths, 100 / 400. The size deltas couldn't give it, as the old one
    // was 0.
    EXPECT_FLOAT_EQ(fitter.exchangeRate().x, 0.25f);
}

TEST_F(UIAspectRatioFitterTest, ButtonsTargetImageIsTheOneFitted) {
    engine::GameObject& go = uiObject("Play", false);
    engine::rectTransformOf(go)->setSizeDelta({200, 100});
    engine::GameObject& art = uiObject("Art");
    art.transform().setParent(&go.transform(), false);
    auto& target = art.addComponent<engine::Image>();
    target.setSprite(sprite(50, 100));
    // The button's own object has no Image, so the sprite can be reached through the target
    // graphic on the child.
    go.addComponent<engine::Button>().setTargetGraphic(&target);
    UIAspectRatioFitter& fitter = go.addComponent<UIAspectRatioFitter>();
    go.setActive(true);
    // It is the button's rectangle that shrinks, not the art's: a 50x100 sprite has ratio 0.5, so
    // the width goes from 200 to 100 * 0.5 = 50.
    EXPECT_FLOAT_EQ(engine::rectTransformOf(go)->sizeDelta().x, 50.0f);
    EXPECT_FLOAT_EQ(fitter.exchangeRate().x, 0.25f);
}

TEST_F(UIAspectRatioFitterTest, WithoutAnImageItWarnsAndLeavesTheRectangle) {
    engine::GameObject& bare = uiObject("Bare", false);
    engine::rectTransformOf(bare)->setSizeDelta({200, 100});
    UIAspectRatioFitter& fitter = bare.addComponent<UIAspectRatioFitter>();
    bare.setActive(true);
    EXPECT_EQ(log.count("[UIAspectRatioFitter::Start] image is not active: Bare"), 1);
    EXPECT_FLOAT_EQ(engine::rectTransformOf(bare)->sizeDelta().x, 200.0f);
    // Without a fit the rate stays at 1 on both axes, so code that multiplies by it changes
    // nothing.
    EXPECT_EQ(fitter.exchangeRate(), glm::vec2(1.0f, 1.0f));

    // An Image with no sprite has no ratio to fit to, and takes the same path as having no Image:
    // one warning with the object's name, size kept.
    UIAspectRatioFitter& blank = fit({200, 100}, nullptr);  // an image without a sprite
    EXPECT_EQ(log.count("[UIAspectRatioFitter::Start] image is not active: Picture"), 1);
    EXPECT_FLOAT_EQ(sizeOf(blank).x, 200.0f);
}

// ---------------------------------------------------------------- DynamicText

class DynamicTextTest : public testing_support::WorldTest {
protected:
    DynamicTextTest() {
        // The layout's gap depends on the screen's width, so the size is pinned here; the 1000 in
        // the expected shift is this width.
        engine::Screen::setSize(1000, 800);
        engine::GameObject& row = uiObject("Country");
        // Flag and label are siblings under the row, which carries the layout component. Their
        // anchored positions are therefore measured in the same parent.
        flag = engine::rectTransformOf(uiObject("Flag"));
        flag->setParent(&row.transform(), false);
        flag->setSizeDelta({60, 40});
        engine::GameObject& labelObject = uiObject("Label");
        labelObject.transform().setParent(&row.transform(), false);
        label = engine::rectTransformOf(labelObject);
        label->setSizeDelta({400, 60});
        text = &labelObject.addComponent<engine::Text>();
        text->setFontSize(30);
        text->setText("Turkey");
        layout = &row.addComponent<DynamicText>();
        layout->textBox = text;
        layout->flag = flag;
    }

    engine::RectTransform* flag = nullptr;
    engine::RectTransform* label = nullptr;
    engine::Text* text = nullptr;
    DynamicText* layout = nullptr;
};

TEST_F(DynamicTextTest, FlagAndLabelAreSpreadAroundTheLabelsWidth) {
    layout->updateLayout();
    // The measured text width, not the label's rectangle, which stays 400 wide throughout this
    // test.
    const float w = layout->calculateSize();
    EXPECT_GT(w, 60.0f);  // six letters at 30 px
    // The shift is 0.05 * 1000 / 2 = 25. For a text 100 wide the flag would sit at 30 - 50 - 25 =
    // -45 and the label at 30 + 25 = 55.
    const float shift = 0.05f * 1000.0f / 2.0f;
    EXPECT_FLOAT_EQ(flag->anchoredPosition().x, 30.0f - w / 2.0f - shift);
    EXPECT_FLOAT_EQ(flag->anchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(label->anchoredPosition().x, 30.0f + shift);

    // A longer name moves the flag left by half of what the label grew; the label stays.
    text->setText("Turkey and Greece");
    // Taken before the new layout, because the check is on the distance moved: a text that grew by
    // 120 would push the flag 60 further left.
    const float before = flag->anchoredPosition().x;
    layout->updateLayout();
    const float grown = layout->calculateSize() - w;
    EXPECT_GT(grown, 100.0f);
    // Compared with a tolerance, since the expected value comes from several float subtractions
    // and may differ in the last digits.
    EXPECT_NEAR(flag->anchoredPosition().x, before - grown / 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(label->anchoredPosition().x, 30.0f + shift);
    // Laying out twice changes nothing: each call starts from the anchored positions.
    layout->updateLayout();
    EXPECT_NEAR(flag->anchoredPosition().x, before - grown / 2.0f, 1e-3f);
}

TEST_F(DynamicTextTest, WidthIsMeasuredAtTheBestFitSize) {
    text->setText("A rather long country name");
    text->setBestFit(true);
    text->setMinSize(8);
    text->setMaxSize(30);
    text->setHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    // Too small a box for this text at size 30, which forces best fit to pick a smaller size
    // between 8 and 30.
    label->setSizeDelta({120, 20});
    // The rest depends on this: if the text still resolved to 30, measuring at either size would
    // give the same width and the last check could not tell them apart.
    ASSERT_LT(text->resolvedFontSize(), 30);
    EXPECT_FLOAT_EQ(layout->calculateSize(), text->preferredWidthAt(static_cast<float>(text->resolvedFontSize())));
    EXPECT_LT(layout->calculateSize(), text->preferredWidth());
}

TEST_F(DynamicTextTest, MissingPartsSayWhatToSet) {
    layout->flag = nullptr;
    EXPECT_THROW(layout->updateLayout(), std::logic_error);
    // The flag is put back so that the missing text box is the sole fault left. Otherwise the
    // second half could stop at the flag's error.
    layout->flag = flag;
    layout->textBox = nullptr;
    try {
        layout->updateLayout();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The error comes up through updateLayout but names calculateSize, where the text is
        // measured, and gives the row's object name.
        EXPECT_STREQ(e.what(), "[DynamicText::calculateSize] 'Country' has no textBox; set it to the label it places.");
    }
}

}  // namespace
