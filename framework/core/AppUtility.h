#pragma once
// Number texts for the HUD and shop ("$1.5K"), the cost of an item paid with ads, and screen-shape checks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tovik {

struct Abbreviation {
    std::int64_t threshold;
    std::string_view suffix;
};

// What is still due for an item bought with ads, and what one ad takes off.
struct SocialItemCost {
    float remainingCost;
    float costPerAd;
};

class AppUtility {
public:
    // Walked in order: the first threshold the number reaches wins.
    static constexpr std::array<Abbreviation, 3> abbrevations{{{1000000000, "B"}, {1000000, "M"}, {1000, "K"}}};

    // "$1.5K" for 1500, "$-2.5K" for -2500, "$999" for 999; no "$" when showCurrency is false.
    static std::string AbbreviateNumber(float number, bool showCurrency = true);
    // Whole numbers without decimals ("12"), others with one decimal and digit grouping ("1,234.5").
    static std::string RoundTheNumber(float value);
    // When maxAd is 0 the whole cost stays due and one ad's share is infinite.
    static SocialItemCost CalculateSocialItemCostByAd(int cost, float currentAd, float maxAd);

    static bool isIPad();     // width / height >= 0.7
    static bool isIPhoneX();  // width / height < 0.5
    static bool isPhone5s();  // exactly 640 x 1136
};

}  // namespace Tovik
