// Images: the share a filled image shows, a sprite's aspect kept inside the rectangle, and the
// native size taken from the sprite's pixels.
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Sprite;
using testing_support::nearVec;

namespace {

class Images : public testing_support::UiTest {
protected:
    // A 200 x 100 image centred on its pivot: its rectangle spans (-100, -50) to (100, 50).
    Images() : canvas(makeCanvas("Canvas")), rect(makeRect("Image", canvas.transform())), image(rect.gameObject().addComponent<Image>()) {
        rect.setSizeDelta({200, 100});
    }

    static std::shared_ptr<Sprite> sprite(float width, float height, float pixelsPerUnit = 100.0f) {
        auto texture = engine::Texture::create(static_cast<int>(width), static_cast<int>(height));
        return Sprite::create(texture, {0, 0, width, height}, {0.5f, 0.5f}, pixelsPerUnit);
    }

    static void expectRect(const Rect& actual, const Rect& expected) {
        EXPECT_TRUE(nearVec(actual.position(), expected.position()));
        EXPECT_TRUE(nearVec(actual.size(), expected.size()));
    }

    engine::Canvas& canvas;
    RectTransform& rect;
    Image& image;
};

TEST_F(Images, AFilledImageShowsItsShareFromItsOrigin) {
    using Method = Image::FillMethod;
    struct Case {
        const char* name;
        Image::Type type;
        Method method;
        int origin;
        float amount;
        Rect shown;
    };
    const Case cases[] = {
        {"FromTheLeft", Image::Type::Filled, Method::Horizontal, 0, 0.25f, {-100, -50, 50, 100}},
        {"FromTheRight", Image::Type::Filled, Method::Horizontal, 1, 0.25f, {50, -50, 50, 100}},
        {"FromTheBottom", Image::Type::Filled, Method::Vertical, 0, 0.5f, {-100, -50, 200, 50}},
        {"FromTheTop", Image::Type::Filled, Method::Vertical, 1, 0.5f, {-100, 0, 200, 50}},
        {"Empty", Image::Type::Filled, Method::Horizontal, 0, 0.0f, {-100, -50, 0, 100}},
        // A radial fill cuts a wedge the backend draws; the rectangle it lies in stays whole.
        {"Radial", Image::Type::Filled, Method::Radial360, 0, 0.3f, {-100, -50, 200, 100}},
        {"NotFilled", Image::Type::Simple, Method::Horizontal, 0, 0.25f, {-100, -50, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.setType(c.type);
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        image.setFillAmount(c.amount);
        expectRect(image.filledRect(), c.shown);
    }
}

TEST_F(Images, FillAmountStaysBetweenEmptyAndFull) {
    image.setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    image.setFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
}

TEST_F(Images, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    image.setSprite(sprite(50, 100));
    expectRect(image.drawingRect(), {-100, -50, 200, 100});
    image.setPreserveAspect(true);
    // Half as wide as tall: 50 x 100, centred by the pivot.
    expectRect(image.drawingRect(), {-25, -50, 50, 100});
    rect.setPivot({0, 0});
    expectRect(image.drawingRect(), {0, 0, 50, 100});
    // A fill cuts the fitted rectangle, not the whole one.
    image.setType(Image::Type::Filled);
    image.setFillMethod(Image::FillMethod::Vertical);
    image.setFillAmount(0.5f);
    expectRect(image.filledRect(), {0, 0, 50, 50});
}

TEST_F(Images, NativeSizeComesFromTheSpritesPixels) {
    image.setNativeSize();
    EXPECT_TRUE(nearVec(rect.sizeDelta(), {200, 100})) << "no sprite, no change";

    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    image.setSprite(sprite(64, 32));
    image.setNativeSize();
    EXPECT_TRUE(nearVec(rect.rect().size(), {64, 32}));
    EXPECT_EQ(rect.anchorMax(), rect.anchorMin()) << "a native size is a fixed size";

    // Twice the sprite's pixels per unit halves it; so does a canvas that counts 50 sprite pixels per unit.
    image.setSprite(sprite(64, 32, 200));
    image.setNativeSize();
    EXPECT_TRUE(nearVec(rect.rect().size(), {32, 16}));
    canvas.gameObject().addComponent<engine::CanvasScaler>().setReferencePixelsPerUnit(50);
    image.setNativeSize();
    EXPECT_TRUE(nearVec(rect.rect().size(), {16, 8}));
}

}  // namespace
