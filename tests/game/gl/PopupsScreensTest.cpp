// The popups scene as a person sees it: B scales open over A, the back key takes B away and its
// cancellation comes back, and A's OK button closes A with its data.
#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "game/gallery/popups/PopupsDemo.h"

#include "framework/ui/PopupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Color;
using game_shots::PixelRect;
using game_shots::shareNear;

const Color BLUE(0.2f, 0.45f, 0.85f, 1.0f);   // popup A, content/scenes/gallery/Popups.json
const Color ORANGE(0.92f, 0.5f, 0.18f, 1.0f); // popup B

class PopupsScreens : public game_shots::GalleryFrameTest {
protected:
    static Tovik::UI::Popup& popup(const char* name) {
        return *engine::GameObject::find(name)->getComponent<Tovik::UI::Popup>();
    }
    static PixelRect panelArea(const char* name) { return game_shots::screenRectOf(*popup(name).animContainer); }
    static std::string openPopups() {
        std::string names;
        for (const auto& p : Tovik::UI::PopupManager::instance()->activePopups()) names += p->gameObject().name();
        return names;
    }
};

TEST_F(PopupsScreens, BackClosesTheTopPopupAndOkSendsDataBack) {
    bootScene("popups");
    advanceSeconds(1.3);  // B opened at 1.2 s and is still growing
    auto growing = shot("b-opening");
    EXPECT_LT(panelArea("B").width(), 300);
    advanceSeconds(0.7);
    auto open = shot("both-open");
    ASSERT_EQ(openPopups(), "AB");
    // At full scale: 640 x 560 reference units are 320 x 280 pixels, and all of it is B's orange.
    const PixelRect b = panelArea("B");
    EXPECT_NEAR(b.width(), 320, 1) << b;
    EXPECT_NEAR(b.height(), 280, 1) << b;
    EXPECT_GT(shareNear(*open, ORANGE, 0.05f, b.inset(4)), 0.75f) << b;  // less the title, text and button
    EXPECT_LT(shareNear(*growing, ORANGE, 0.05f, {b.x0, b.y0, b.x0 + 8, b.y0 + 8}), 0.05f) << "a corner still bare while it grows";
    const PixelRect a = panelArea("A");
    const PixelRect aAboveB{a.x0 + 4, b.y1 + 4, a.x1 - 4, a.y1 - 4};
    EXPECT_GT(shareNear(*open, BLUE, 0.05f, aAboveB), 0.7f) << aAboveB;

    pressKey(engine::KeyCode::Escape);
    advanceSeconds(0.6);
    auto back = shot("after-back");
    EXPECT_EQ(openPopups(), "A");
    EXPECT_LT(shareNear(*back, ORANGE, 0.05f, b.inset(4)), 0.01f) << "B is gone";
    const PixelRect underB{b.x0 + 4, std::max(a.y0, b.y0) + 4, std::min(a.x1, b.x1) - 4, b.y1 - 4};
    EXPECT_GT(shareNear(*back, BLUE, 0.05f, underB), 0.5f) << "A shows where B was " << underB;
    EXPECT_EQ(engine::findObjectOfType<PopupsDemo>()->lastClosed(), "B cancelled (back), no data back");

    const PixelRect ok = game_shots::screenRectOf(*engine::rectTransformOf(popup("A").animContainer->child(2)->gameObject()));
    input->click(input->nextFrame(), ok.centre());
    advanceSeconds(0.6);
    auto closed = shot("after-ok");
    EXPECT_EQ(openPopups(), "");
    EXPECT_LT(shareNear(*closed, BLUE, 0.05f, a.inset(4)), 0.01f) << "A is gone";
    EXPECT_EQ(engine::findObjectOfType<PopupsDemo>()->lastClosed(), "A closed with OK, data back: a star from A");
}

}  // namespace
