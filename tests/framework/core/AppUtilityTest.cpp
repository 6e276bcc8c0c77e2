#include "framework/core/AppUtility.h"

#include "engine/core/World.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Tovik::AppUtility;

struct AbbreviationCase {
    float number;
    bool showCurrency;
    const char* expected;
};

TEST(AppUtility, AbbreviateNumberPicksTheFirstThresholdReached) {
    const std::vector<AbbreviationCase> cases{
        {1500, true, "$1.5K"},
        {2000000, true, "$2M"},
        {999, true, "$999"},
        {12, true, "$12"},
        {0, true, "$0"},
        {1000, false, "1K"},
        {-2500, true, "$-2.5K"},  // the threshold test uses the absolute value
        {-999, true, "$-999"},
        {1234567, true, "$1.2M"},  // 1.23 after the two-decimal rounding, then one decimal
        {1015, true, "$1.0K"},     // 1.01 is not whole, so it keeps its one decimal
        {1004, true, "$1K"},       // 1.00 is whole
        {999999, true, "$1000K"},  // below a million, so K; 999.999 rounds up to a whole 1000
        {1000000000, true, "$1B"},
        {1.5e12f, true, "$1500B"},  // past the last threshold, whole numbers have no grouping
        {999.96f, true, "$1,000.0"},
        {12.5f, false, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(AppUtility::AbbreviateNumber(c.number, c.showCurrency), c.expected);
    }
}

struct RoundCase {
    float value;
    const char* expected;
};

TEST(AppUtility, RoundTheNumberWritesWholeNumbersPlainAndOthersWithOneGroupedDecimal) {
    const std::vector<RoundCase> cases{
        {12, "12"},
        {-7, "-7"},
        {10000000, "10000000"},
        {-0.0f, "0"},
        {1234.5f, "1,234.5"},
        {1234567.5f, "1,234,567.5"},
        {-1234.5f, "-1,234.5"},
        {12.25f, "12.3"},  // an exact half goes away from zero
        {-12.25f, "-12.3"},
        {0.05f, "0.1"},
        {0.04f, "0.0"},
        {-0.04f, "0.0"},
        {999.96f, "1,000.0"},
        {2.5f, "2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AppUtility::RoundTheNumber(c.value), c.expected);
    }
}

TEST(AppUtility, SocialItemCostSplitsTheCostOverTheAds) {
    const auto partly = AppUtility::CalculateSocialItemCostByAd(100, 1, 4);
    EXPECT_FLOAT_EQ(partly.remainingCost, 75);
    EXPECT_FLOAT_EQ(partly.costPerAd, 25);

    const auto unpaid = AppUtility::CalculateSocialItemCostByAd(10, 0, 3);
    EXPECT_FLOAT_EQ(unpaid.remainingCost, 10);
    EXPECT_FLOAT_EQ(unpaid.costPerAd, 10 / 3.0f);

    const auto noAds = AppUtility::CalculateSocialItemCostByAd(50, 2, 0);
    EXPECT_FLOAT_EQ(noAds.remainingCost, 50);
    EXPECT_TRUE(std::isinf(noAds.costPerAd) && noAds.costPerAd > 0);
}

struct ScreenCase {
    int width, height;
    bool iPad, iPhoneX, phone5s;
};

class AppUtilityScreen : public ::testing::Test {
protected:
    engine::World world;  // the screen belongs to the run
};

TEST_F(AppUtilityScreen, DeviceShapesComeFromTheScreenSize) {
    const std::vector<ScreenCase> cases{
        {1536, 2048, true, false, false},  // 0.75
        {1400, 2000, true, false, false},  // exactly 0.7 counts as a tablet
        {1125, 2436, false, true, false},  // 0.46
        {1000, 2000, false, false, false}, // exactly 0.5 is not an iPhone X
        {640, 1136, false, false, true},
        {1136, 640, true, false, false},   // landscape is wide, and not the 5s portrait size
        {750, 1334, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::setSize(c.width, c.height);
        EXPECT_EQ(AppUtility::isIPad(), c.iPad);
        EXPECT_EQ(AppUtility::isIPhoneX(), c.iPhoneX);
        EXPECT_EQ(AppUtility::isPhone5s(), c.phone5s);
    }
}

}  // namespace
