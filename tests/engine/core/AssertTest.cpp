/*
 * Checks the assertion macros in both build flavours, chosen by BORDERLINE_ASSERTS. With it
 * defined, a broken check must end the process with SIGABRT and one descriptive line, while a
 * holding check evaluates its condition a single time and goes on. Without it, the macros'
 * arguments must not run at all.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

#ifdef BORDERLINE_ASSERTS

// Death tests fork; "threadsafe" re-runs the binary up to the test, so the logger's threads do not matter.
class AssertDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertDeathTest, ABrokenInvariantAbortsWithOneLineNamingThePlaceTheConditionAndTheMessage) {
    const int slots = 4;
    EXPECT_EXIT(BL_ASSERT(slots < 3, "the pool ran out of blocks"), ::testing::KilledBySignal(SIGABRT),
                "AssertTest\\.cpp:[0-9]+: assertion failed: slots < 3: the pool ran out of blocks\n");
}

TEST_F(AssertDeathTest, AnIndexOutsideItsRangeAbortsWithTheIndexAndTheSize) {
    const std::vector<int> parameters(3);
    const int index = 3;
    // Index 3 against size 3 is the first value past the half-open range; the -1 below covers the
    // signed lower end.
    EXPECT_EXIT(BL_ASSERT_INDEX(index, parameters.size()), ::testing::KilledBySignal(SIGABRT),
                "assertion failed: index in \\[0, parameters.size\\(\\)\\): index 3, size 3");
    const int negative = -1;
    EXPECT_EXIT(BL_ASSERT_INDEX(negative, parameters.size()), ::testing::KilledBySignal(SIGABRT), "index -1, size 3");
}

TEST(Assert, AHoldingInvariantEvaluatesItsConditionOnceAndGoesOn) {
    int evaluated = 0;
    BL_ASSERT(++evaluated == 1, "evaluated once");
    const std::vector<int> parameters(3);
    for (int i = 0; i < 3; ++i) BL_ASSERT_INDEX(i, parameters.size());
    BL_ASSERT_INDEX(std::size_t{2}, 3);  // unsigned index, signed size
    EXPECT_EQ(evaluated, 1);
}

#else

TEST(Assert, CompiledOutTheConditionIsNeverEvaluated) {
    int evaluated = 0;
    auto breaks = [&] {
        ++evaluated;
        return false;
    };
    BL_ASSERT(breaks(), "not checked in this build");
    // The increment is itself the index argument, so evaluated would leave zero if the macro still
    // ran it.
    BL_ASSERT_INDEX(++evaluated, 0);
    EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
