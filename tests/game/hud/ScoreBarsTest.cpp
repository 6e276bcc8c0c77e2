// The score header's bars: each side's share of the land's groups, so the player's runs out as the
// player's ground empties, which is how the player wins. The counts and flags stay as setStore gives them.
#include "tests/game/hud/HudTestScene.h"

#include <gtest/gtest.h>

namespace hud_test {
namespace {

struct BarCase {
    int player, opponent;
    float playerFill, opponentFill;
};

class ScoreBars : public HudScene, public testing::WithParamInterface<BarCase> {
protected:
    engine::Image& bar(const char* name) {
        auto& image = uiObject(*scoreHeaderObject, name, {0, -60}).addComponent<engine::Image>();
        image.setType(engine::Image::Type::Filled);
        return image;
    }
};

TEST_P(ScoreBars, EachBarShowsItsSidesShareOfTheGroups) {
    const BarCase& c = GetParam();
    engine::Image& playerBar = bar("PlayerBar");
    engine::Image& opponentBar = bar("OpponentBar");
    setField(*hud, "_playerScoreBar", engine::Ref<engine::Image>(playerBar));
    setField(*hud, "_opponentScoreBar", engine::Ref<engine::Image>(opponentBar));
    frames(1);
    hud->setStore(c.player, c.opponent);
    EXPECT_FLOAT_EQ(playerBar.fillAmount(), c.playerFill);
    EXPECT_FLOAT_EQ(opponentBar.fillAmount(), c.opponentFill);
    EXPECT_EQ(playerScore->text(), std::to_string(c.player));
    EXPECT_EQ(opponentScore->text(), std::to_string(c.opponent));
}

INSTANTIATE_TEST_SUITE_P(Counts, ScoreBars,
                         testing::Values(BarCase{2, 2, 0.5f, 0.5f}, BarCase{3, 1, 0.75f, 0.25f}, BarCase{1, 3, 0.25f, 0.75f},
                                         BarCase{0, 4, 0.0f, 1.0f},  // the player's ground is empty: won
                                         BarCase{0, 0, 0.0f, 0.0f}));  // a land without groups

TEST(ScoreBarFill, ShareOfAllGroupsHeldToTheBar) {
    EXPECT_FLOAT_EQ(UIGameMenuCanvas::scoreBarFill(1, 1, 3), 0.25f);
    EXPECT_FLOAT_EQ(UIGameMenuCanvas::scoreBarFill(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(UIGameMenuCanvas::scoreBarFill(-1, -1, 2), 0.0f);
    EXPECT_FLOAT_EQ(UIGameMenuCanvas::scoreBarFill(4, 4, -2), 1.0f);
}

TEST_F(HudScene, WithoutBarsTheHeaderShowsTheCountsAsBefore) {
    frames(1);
    hud->setStore(4, 3);
    EXPECT_EQ(playerScore->text(), "4");
    EXPECT_EQ(opponentScore->text(), "3");
}

}  // namespace
}  // namespace hud_test
