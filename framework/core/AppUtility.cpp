#include "framework/core/AppUtility.h"

#include "engine/platform/Screen.h"

#include <cmath>
#include <cstdio>

namespace Tovik {
namespace {

// Digits of a whole, non-negative double, exactly.
std::string wholeDigits(double value) {
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Ten times a float is exact in a double, so rounding it half away from zero rounds the float's
// exact decimal value to one decimal, the way number formatting rounds digits.
std::string withOneDecimal(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const double tenths = std::round(static_cast<double>(value) * 10.0);
    std::string digits = wholeDigits(std::fabs(tenths));
    if (digits.size() < 2) digits.insert(0, "0");
    const std::string sign = tenths < 0 ? "-" : "";
    return sign + groupThousands(digits.substr(0, digits.size() - 1)) + "." + digits.back();
}

// Ties go to the even neighbour, as the rounding of a double to some decimals does.
double roundToTwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

float screenAspect() { return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()); }

}  // namespace

std::string AppUtility::AbbreviateNumber(float number, bool showCurrency) {
    const std::string prefix = showCurrency ? "$" : "";
    for (const auto& [threshold, suffix] : abbrevations) {
        const auto limit = static_cast<float>(threshold);
        if (std::fabs(number) >= limit) {
            const auto rounded = static_cast<float>(roundToTwoDecimals(number / limit));
            return prefix + RoundTheNumber(rounded) + std::string(suffix);
        }
    }
    return prefix + RoundTheNumber(number);
}

std::string AppUtility::RoundTheNumber(float value) {
    if (std::fmod(value, 1.0f) == 0.0f) {
        // -0 is written as 0.
        return wholeDigits(value == 0.0f ? 0.0 : static_cast<double>(value));
    }
    return withOneDecimal(value);
}

SocialItemCost AppUtility::CalculateSocialItemCostByAd(int cost, float currentAd, float maxAd) {
    const float costPerAd = 1.0f / maxAd * static_cast<float>(cost);
    if (maxAd == 0.0f) return {static_cast<float>(cost), costPerAd};
    return {(maxAd - currentAd) / maxAd * static_cast<float>(cost), costPerAd};
}

bool AppUtility::isIPad() { return screenAspect() >= 0.7f; }
bool AppUtility::isIPhoneX() { return screenAspect() < 0.5f; }
bool AppUtility::isPhone5s() { return engine::Screen::width() == 640 && engine::Screen::height() == 1136; }

}  // namespace Tovik
