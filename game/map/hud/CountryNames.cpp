/*
 * Turns a country into readable text: the enum value picks an English name from a table, and that
 * name is the key for the language lookup. A translated sentence can then take such a name, or
 * another value, in its placeholder.
 */
#include "game/map/hud/CountryNames.h"

#include "framework/localization/Localization.h"

#include <array>

namespace country_names {

namespace {
// In CountryType order.
constexpr std::array<std::string_view, 16> KEYS = {"TURKEY", "SPAIN", "FRANCE", "JAPAN", "GERMANY", "ITALY",
                                                   "USA", "ARGENTINA", "BRAZIL", "CHINA", "MEXICO", "NETHERLANDS",
                                                   "NEW ZEALAND", "PAKISTAN", "RUSSIA", "SWEDEN"};
}  // namespace

std::string_view key(CountryType country) {
    const auto index = static_cast<std::size_t>(country);
    // A negative value would wrap to a huge index in the cast, so this one comparison covers both
    // ends.
    return index < KEYS.size() ? KEYS[index] : std::string_view("?");
}

std::string localized(CountryType country) { return Tovik::Localization::localized(key(country)); }

std::string format(std::string_view formatKey, std::string_view value) {
    std::string text = Tovik::Localization::localized(formatKey);
    // Only the first placeholder is replaced, and 3 is its length: "{0} TAKEN!" with "SPAIN"
    // becomes "SPAIN TAKEN!".
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace country_names
