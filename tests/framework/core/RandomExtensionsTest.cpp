/*
 * Draws many values from seeded random helpers and checks the set or the spread of the results,
 * not single values. Fixed seeds make the runs repeatable.
 */
#include "framework/core/RandomExtensions.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tovik::RandomExtensions;

// Large enough that missing one of at most four equally likely results is practically impossible.
constexpr int kDraws = 3000;

struct IntRangeCase {
    glm::vec2 range;
    std::set<int> expected;
};

TEST(RandomExtensions, IntegerPicksTruncateBothEndsAndIncludeThem) {
    engine::Random::setSeed(7);
    const std::vector<IntRangeCase> cases{
        {{1.9f, 3.9f}, {1, 2, 3}},
        {{-2.7f, -0.5f}, {-2, -1, 0}},  // toward zero, not down
        {{4.0f, 4.0f}, {4}},
        {{0.0f, 1.0f}, {0, 1}},
    };
    // The set must match exactly, so a missing end and a value outside the range both fail. For
    // 1.9 to 3.9 the ends become 1 and 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.x) + " .. " + std::to_string(c.range.y));
        std::set<int> seen;
        for (int i = 0; i < kDraws; ++i) seen.insert(RandomExtensions::randomBetweenXYInt(c.range));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(RandomExtensions, FloatPicksStayBetweenTheEndsAndSpreadOverThem) {
    engine::Random::setSeed(11);
    // Both start outside the range on the far side, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < kDraws; ++i) {
        const float v = RandomExtensions::randomBetweenXY({-1.0f, 3.0f});
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 2.9f);
    EXPECT_EQ(RandomExtensions::randomBetweenXY({2.5f, 2.5f}), 2.5f);
}

TEST(RandomExtensions, RandomElementReachesEveryIndexAndOnlyThose) {
    engine::Random::setSeed(3);
    const std::vector<std::string> names{"a", "b", "c", "d"};
    std::set<std::string> seen;
    for (int i = 0; i < kDraws; ++i) seen.insert(RandomExtensions::getRandomElement(names));
    EXPECT_EQ(seen, std::set<std::string>(names.begin(), names.end()));

    std::array<int, 1> single{42};
    RandomExtensions::getRandomElement(single) = 7;  // the element itself, not a copy
    EXPECT_EQ(single[0], 7);
}

TEST(RandomExtensions, RandomElementOfAnEmptyListIsAnError) {
    const std::vector<int> empty;
    // An empty list has no valid index to draw, so the helper must throw before reading an
    // element.
    EXPECT_THROW(RandomExtensions::getRandomElement(empty), std::out_of_range);
}

}  // namespace
