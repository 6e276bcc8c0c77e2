// The CPU mipmap chain: level sizes, and what each level's pixels sample from the one above.
#include "engine/image/MipLevels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::MipLevel;

std::vector<std::uint8_t> grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> rgba;
    for (int v : values)
        for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<std::uint8_t>(c == 3 ? 255 : v));
    return rgba;
}

std::vector<int> redOf(const MipLevel& level) {
    std::vector<int> out;
    for (std::size_t i = 0; i < level.rgba.size(); i += 4) out.push_back(level.rgba[i]);
    return out;
}

TEST(MipLevels, EachLevelHalvesRoundingDownToOnePixel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
        {7, 1, {{3, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<std::uint8_t> image(static_cast<std::size_t>(c.width * c.height * 4), 200);
        const std::vector<MipLevel> levels = engine::mipLevelsBelow(image.data(), c.width, c.height);
        ASSERT_EQ(levels.size(), c.sizes.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            ASSERT_EQ(levels[i].rgba.size(), static_cast<std::size_t>(levels[i].width * levels[i].height * 4));
            for (std::uint8_t byte : levels[i].rgba) ASSERT_EQ(byte, 200) << "a flat image stays flat at level " << i + 1;
        }
    }
}

TEST(MipLevels, AnExactHalvingAveragesEachTwoByTwoBlock) {
    // 4 x 2, bottom row first: the blocks are {0, 100, 40, 60} and {255, 255, 0, 1}.
    const std::vector<std::uint8_t> image = grey({0, 100, 255, 255, 40, 60, 0, 1});
    const MipLevel level = engine::halveImage(image.data(), 4, 2);
    EXPECT_EQ(redOf(level), (std::vector<int>{50, 128}));
    EXPECT_EQ(level.rgba[3], 255) << "alpha is filtered like the colour";
}

TEST(MipLevels, AnOddSizeSamplesAtTheNewPixelsCentresAsAGpuDoes) {
    // Three pixels to one: its centre falls on the middle pixel's, not on an average of the first two.
    EXPECT_EQ(redOf(engine::halveImage(grey({10, 200, 90}).data(), 3, 1)), (std::vector<int>{200}));
    // Five to two: centres at 0.75 and 3.25 pixels in, between neighbours a quarter of the way.
    EXPECT_EQ(redOf(engine::halveImage(grey({0, 100, 0, 0, 200}).data(), 5, 1)), (std::vector<int>{75, 50}));
}

}  // namespace
