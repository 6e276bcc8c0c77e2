// The colour-coverage probe on a render target with known pixels.
#include "game/helpers/RenderTextureHelper.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using engine::Color;
using engine::GameObject;
using engine::RenderTexture;

// Fills render targets with known colours, starts the coverage routine on a component and steps
// frames until the callback delivers the share of matching pixels. The component is there because
// a routine needs an owner to run on. The share lives in an optional, so the tests can tell no
// answer yet from an answer of zero. Bad arguments are refused when the routine is made, before it
// is started.
class Holder : public engine::Component {
    BL_COMPONENT(Holder)
};

class RenderTextureHelperTest : public testing_support::WorldTest {
protected:
    // Left of column `split` one colour, the rest another.
    static std::shared_ptr<RenderTexture> split(int size, int splitAt, const Color& left, const Color& right) {
        auto rt = RenderTexture::create(size, size);
        engine::Texture pixels(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) pixels.setPixel(x, y, x < splitAt ? left : right);
        rt->storePixels(pixels.rawData());
        return rt;
    }

    Holder& owner() { return GameObject::create("Probe").addComponent<Holder>(); }
};

TEST_F(RenderTextureHelperTest, SamplesTheInnerRectangleOneColumnAFrame) {
    // Columns 25, 35, 45 are red (x < 50), 55 and 65 blue: 15 of the 25 sampled pixels match.
    auto rt = split(100, 50, Color(1, 0, 0, 0.2f), Color::blue());
    std::optional<float> share;
    int calls = 0;
    Holder& probe = owner();
    // The margin of 0.25 cuts 25 pixels from each side, so sampling runs from 25 up to but not
    // including 75; a step of 10 gives five positions on each axis and 25 samples.
    const engine::RoutineHandle routine = probe.startRoutine(
        RenderTextureHelper::getMatchRatio(rt, 0.25f, Color::red(), 10, [&](float s) { share = s, ++calls; }));
    for (int frame = 1; frame <= 4; ++frame) {
        frames(1);
        EXPECT_FALSE(share) << "still sampling after frame " << frame;
    }
    frames(1);
    ASSERT_TRUE(share) << "five columns, five frames";
    EXPECT_FLOAT_EQ(*share, 15.0f / 25.0f) << "alpha plays no part";
    EXPECT_TRUE(routine.running()) << "it waits one frame after the callback";
    frames(1);
    EXPECT_FALSE(routine.running());
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderTextureHelperTest, ColumnsAreReadWhenTheirFrameBegins) {
    // Column 0 is copied at the start; paint it over before its end of frame: the copy counts.
    auto rt = split(4, 4, Color::green(), Color::green());
    std::optional<float> share;
    // A step of 4 on a width of 4 leaves column 0 as the only one, so a single frame brings the
    // answer.
    owner().startRoutine(RenderTextureHelper::getMatchRatio(rt, 0.0f, Color::green(), 4, [&](float s) { share = s; }));
    rt->fill(Color::black());
    frames(1);
    ASSERT_TRUE(share);
    EXPECT_FLOAT_EQ(*share, 1.0f);
}

TEST_F(RenderTextureHelperTest, AMatchIsWithinAHundredthSummedOverRgb) {
    struct Case {
        Color pixel;
        bool matches;
    };
    // The limit applies to the sum of the channel differences: one step is about 0.0039 and
    // passes, while three add up to 0.0118 and exceed 0.01, though each channel alone is close.
    const float step = 1.0f / 255.0f;
    const Case cases[] = {
        {Color(0.4f, 0.6f, 0.2f, 1), true},
        {Color(0.4f, 0.6f, 0.2f, 0), true},                   // alpha ignored
        {Color(0.4f + step, 0.6f, 0.2f, 1), true},            // one 8-bit step in one channel
        {Color(0.4f + step, 0.6f + step, 0.2f + step, 1), false},  // one step in each: 0.0118
        {Color(0.4f, 0.6f, 0.25f, 1), false},
    };
    for (const Case& c : cases) {
        auto rt = split(8, 8, c.pixel, c.pixel);
        std::optional<float> share;
        owner().startRoutine(RenderTextureHelper::getMatchRatio(rt, 0.0f, Color(0.4f, 0.6f, 0.2f, 1), 1, [&](float s) { share = s; }));
        // With a step of 1 and no margin there are eight columns, one for each of these frames.
        frames(8);
        ASSERT_TRUE(share);
        EXPECT_FLOAT_EQ(*share, c.matches ? 1.0f : 0.0f) << c.pixel.r << " " << c.pixel.g << " " << c.pixel.b << " " << c.pixel.a;
    }
}

TEST_F(RenderTextureHelperTest, NothingSampledGivesNotANumber) {
    // A margin of 0.6 on width 10 starts at 6 and ends at 4, so no pixel is counted and the share
    // is 0 / 0.
    auto rt = split(10, 5, Color::red(), Color::red());
    std::optional<float> share;
    owner().startRoutine(RenderTextureHelper::getMatchRatio(rt, 0.6f, Color::red(), 1, [&](float s) { share = s; }));
    ASSERT_TRUE(share) << "no column to wait for: the answer comes at once";
    EXPECT_TRUE(std::isnan(*share));
}

TEST_F(RenderTextureHelperTest, RefusesWhatWouldNeverEndOrReadOutside) {
    auto rt = RenderTexture::create(4, 4);
    auto ignore = [](float) {};
    // A step of 0 would leave the column where it is for ever. Calling getMatchRatio is enough for
    // the throw; no routine has to be started or stepped.
    EXPECT_THROW(RenderTextureHelper::getMatchRatio(rt, 0.1f, Color::red(), 0, ignore), std::invalid_argument);
    EXPECT_THROW(RenderTextureHelper::getMatchRatio(rt, -0.1f, Color::red(), 1, ignore), std::invalid_argument);
    EXPECT_THROW(RenderTextureHelper::getMatchRatio(nullptr, 0.1f, Color::red(), 1, ignore), std::invalid_argument);
    EXPECT_THROW(RenderTextureHelper::getMatchRatio(rt, 0.1f, Color::red(), 1, nullptr), std::invalid_argument);
}

}  // namespace
