#pragma once
// Translates user-interface texts for the run: init reads the device's language code, picks the best
// language file of the data and builds the dictionary; localized(key) gives the text, or the key itself
// when there is no translation (and for every key before init). init may run again (other data, another
// language); labels that have already started keep their text until told again.
#include "framework/localization/LocalizationData.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Tovik {

class Localization {
public:
    // Codes offered to testers, in the device's own form (Hebrew is "iw-IL"); the files decide which exist.
    static constexpr std::array<std::string_view, 23> debugLanguages = {
        "ar",    "da-DK", "de-DE", "es-ES", "fr-CA", "fr-FR", "hi-IN", "hu-HU", "id",    "it-IT", "iw-IL", "ja-JP",
        "ko-KR", "pl-PL", "pt-BR", "pt-PT", "ro",    "ru-RU", "sv-SE", "uk",    "vi",    "zh-CN", "as-QQ"};

    static void init(std::shared_ptr<LocalizationData> localizationData);
    static std::string localized(std::string_view key);

    // Reads the device's code, stores it and logs it.
    static std::string languageCountryCode();
    // Stores and returns the process's own locale (the environment's) instead; the index is not used.
    static std::string languageCountryCodeWithIndex(int index);
    // The stored code: the whole language-country code, not only the country.
    static const std::string& countryCode();
    static void setCountryCode(std::string code);
    static void updateLanguage() {}

    static bool isLocalizationAvailable();
    static const std::shared_ptr<LocalizationData>& localizationData();
};

}  // namespace Tovik
