#pragma once
// The device's language and country. On a phone they come from java.util.Locale through the Java bridge;
// on the desktop from the system locale (engine/platform/SystemLocale.h). A code set for the run (the
// developer panel's language choice) or for the process (--lang) stands in for the device's.
#include "engine/platform/SystemLocale.h"

#include <optional>
#include <string>

namespace Tovik {

class LocalizationInterface {
public:
    // Language, "-", country: "de-DE"; "en-" for a locale without a country.
    static std::string deviceLanguageCountryCode() { return _deviceLanguageCountryCode(); }
    static std::string deviceLanguageCode() { return _deviceLanguageCode(); }
    static std::string deviceCountryCode() { return _deviceCountryCode(); }

    // For this run only; cleared with nullopt.
    static void setRunOverride(std::optional<engine::LocaleCode> code);
    static std::optional<engine::LocaleCode> runOverride();

private:
    static std::string _deviceLanguageCountryCode();
    static std::string _deviceLanguageCode();
    static std::string _deviceCountryCode();
    // codeName is "getLanguage" or "getCountry": the getter of the default locale it reads.
    static std::string _getCode(const std::string& codeName);
};

}  // namespace Tovik
