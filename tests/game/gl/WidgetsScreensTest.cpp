// The widgets scene as a person sees it: the animated flag changes every half second, the fitted flag
// keeps its 3:2 shape inside its square box while the other is stretched, and the row's flag stays
// the same gap away from a name however long the name is.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/gallery/widgets/WidgetsDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::shareNear;

const Color FRAME(0.3f, 0.34f, 0.44f, 1.0f);  // the boxes, content/scenes/gallery/Widgets.json
const Color WHITE(1.0f, 1.0f, 1.0f, 1.0f);

PixelRect areaOf(const char* name) {
    return game_shots::screenRectOf(*engine::rectTransformOf(*engine::GameObject::find(name)));
}

// Pixels from the flag's right edge to the first white pixel of the name, along the row's middle.
int gapToName(const engine::Texture& frame, const PixelRect& flag) {
    const int y = (flag.y0 + flag.y1) / 2;
    for (int x = flag.x1; x < frame.width(); ++x)
        if (colorDistance(frame.getPixel(x, y), WHITE) < 0.1f) return x - flag.x1;
    return -1;
}

// The last white pixel of the name along the row's middle.
int nameEnd(const engine::Texture& frame, const PixelRect& flag) {
    const int y = (flag.y0 + flag.y1) / 2;
    for (int x = frame.width() - 1; x > flag.x1; --x)
        if (colorDistance(frame.getPixel(x, y), WHITE) < 0.1f) return x + 1;
    return -1;
}

class WidgetsScreens : public game_shots::GalleryFrameTest {};

TEST_F(WidgetsScreens, AnimatedFlagChangesEveryHalfSecond) {
    bootScene("widgets");
    advanceSeconds(0.75);  // France: white in the middle
    const glm::vec2 centre = areaOf("Animated").centre();
    auto france = shot("france");
    const Color middle = colorAt(*france, centre);
    EXPECT_LT(colorDistance(middle, WHITE), 0.05f) << rgb(middle);
    advanceSeconds(0.5);  // Japan: its red disc
    auto japan = shot("japan");
    const Color disc = colorAt(*japan, centre);
    EXPECT_GT(disc.r, 0.6f) << rgb(disc);
    EXPECT_LT(disc.g, 0.2f) << rgb(disc);
}

TEST_F(WidgetsScreens, FittedFlagKeepsItsShapeInsideItsSquareBox) {
    bootScene("widgets");
    advance(10);
    auto frame = shot("fitter");
    const PixelRect box = areaOf("FittedBox"), fitted = areaOf("Fitted"), stretched = areaOf("Stretched");
    EXPECT_EQ(box.width(), box.height()) << box;
    EXPECT_NEAR(static_cast<float>(fitted.width()) / static_cast<float>(fitted.height()), 1.5f, 0.02f) << fitted;
    EXPECT_EQ(fitted.width(), box.width());
    EXPECT_EQ(stretched.width(), stretched.height()) << stretched;
    // The box shows above and below the fitted flag; the stretched flag fills its own box to the edge.
    const PixelRect above{box.x0 + 4, fitted.y1 + 3, box.x1 - 4, box.y1 - 3};
    EXPECT_GT(shareNear(*frame, FRAME, 0.03f, above), 0.95f) << above;
    const PixelRect stretchedTop{stretched.x0 + 4, stretched.y1 - 20, stretched.x1 - 4, stretched.y1 - 3};
    EXPECT_LT(shareNear(*frame, FRAME, 0.03f, stretchedTop), 0.01f) << stretchedTop;
    EXPECT_GT(shareNear(*frame, WHITE, 0.05f, fitted.inset(4)), 0.25f) << "the flag's white third";
}

TEST_F(WidgetsScreens, RowFlagStaysBesideNamesOfAnyLength) {
    bootScene("widgets");
    advance(10);
    auto shortName = shot("japan");
    const PixelRect japanFlag = areaOf("Flag");
    const int japanGap = gapToName(*shortName, japanFlag);
    EXPECT_GE(japanGap, 15) << japanFlag;
    EXPECT_LE(japanGap, 45) << japanFlag;

    auto* demo = engine::findObjectOfType<WidgetsDemo>();
    demo->show(1);  // the Netherlands
    auto longName = shot("netherlands");
    const PixelRect netherlandsFlag = areaOf("Flag");
    EXPECT_LT(netherlandsFlag.x1, japanFlag.x1 - 80) << "the flag moves left for the longer name";
    EXPECT_NEAR(gapToName(*longName, netherlandsFlag), japanGap, 4);
    // The pair stays centred on the screen: the flag's left edge and the name's last pixel.
    EXPECT_NEAR((netherlandsFlag.x0 + nameEnd(*longName, netherlandsFlag)) / 2.0f, 270.0f, 8.0f);
    EXPECT_NEAR((japanFlag.x0 + nameEnd(*shortName, japanFlag)) / 2.0f, 270.0f, 8.0f);
}

}  // namespace
