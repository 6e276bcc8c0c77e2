// The run's one random generator: reproducible by seed, with the ends of its ranges as promised.
#include "engine/core/Random.h"

#include <gmock/gmock.h>

#include <glm/geometric.hpp>

#include <climits>
#include <map>
#include <set>
#include <vector>

using engine::Random;

namespace {

// Checks the shared random generator: one seed gives one sequence, float ranges reach both ends,
// integer ranges stop short of the upper one, and points stay inside the unit shapes. The
// generator's state is global, so each test sets a seed before drawing, which also makes the
// statistical checks repeatable. This helper mixes five kinds of draw into one list of 250 values,
// so a difference in any of them shows up in the comparison.
std::vector<float> draws(std::uint64_t seed) {
    Random::setSeed(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::value());
        out.push_back(Random::range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(Random::range(0, 1000)));
        out.push_back(Random::insideUnitCircle().x);
        out.push_back(Random::insideUnitSphere().z);
    }
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    EXPECT_EQ(draws(123), draws(123));
    EXPECT_NE(draws(123), draws(124));
}

TEST(Random, FloatRangesIncludeBothEnds) {
    // Seeds found by search: the first draw of the first is all ones, of the second all zeros.
    const std::uint64_t topSeed = 14784396, bottomSeed = 68341133;
    // Reseeded before every check, because each draw moves the generator on and only the first
    // draw after seeding has the extreme value.
    Random::setSeed(topSeed);
    EXPECT_EQ(Random::value(), 1.0f);
    Random::setSeed(topSeed);
    EXPECT_EQ(Random::range(2.0f, 5.0f), 5.0f);
    Random::setSeed(bottomSeed);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::setSeed(bottomSeed);
    EXPECT_EQ(Random::range(2.0f, 5.0f), 2.0f);

    Random::setSeed(7);
    // Start outside the range on the opposite sides, so the first draw replaces both.
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // With even spread, a strip of 0.01 in a range 4 wide gets about 50 of the 20000 draws.
    EXPECT_LT(lowest, -1.49f);
    EXPECT_GT(highest, 2.49f);
}

TEST(Random, IntRangesExcludeTheUpperEndAndStayUniform) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {10, 11}, {-7, -4}};
    Random::setSeed(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::map<int, int> seen;
        // Gives each value 6000 expected draws: the range -2..2 has four values, so 24000 draws.
        const int n = 6000 * (c.max - c.min);
        for (int i = 0; i < n; ++i) ++seen[Random::range(c.min, c.max)];
        // Must hold before begin() and rbegin() are dereferenced.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
        EXPECT_EQ(seen.begin()->first, c.min);
        EXPECT_EQ(seen.rbegin()->first, c.max - 1);
        for (auto [value, count] : seen) EXPECT_NEAR(count, 6000, 400) << value;
    }
    // An empty or reversed range returns its lower argument.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 3), 5);
    std::set<int> signs;
    for (int i = 0; i < 64; ++i) {
        // The width of this range does not fit in an int, so computing it in int would overflow.
        int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        signs.insert(v < 0 ? -1 : 1);
    }
    EXPECT_EQ(signs.size(), 2u) << "the widest range reaches both halves";
}

TEST(Random, PointsInsideTheUnitShapes) {
    Random::setSeed(5);
    float farthestCircle = 0.0f, farthestSphere = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        float c = glm::length(Random::insideUnitCircle());
        float s = glm::length(Random::insideUnitSphere());
        // The small margin allows for rounding in the length.
        ASSERT_LE(c, 1.0f + 1e-6f);
        ASSERT_LE(s, 1.0f + 1e-6f);
        farthestCircle = std::max(farthestCircle, c);
        farthestSphere = std::max(farthestSphere, s);
    }
    EXPECT_GT(farthestCircle, 0.95f);
    EXPECT_GT(farthestSphere, 0.95f);
}

}  // namespace
