#pragma once
// The language and country the player's system asks for. On the desktop they come from the environment as
// the C library reads it for messages (LC_ALL, then LC_MESSAGES, then LANG; an empty variable counts as
// unset): "de_DE.UTF-8" is German from Germany, and "C", "POSIX" or nothing is English. A process setting
// (the apps' --lang) overrides the system for the whole process, the phone's locale included.
//
// Codes are kept as java.util.Locale keeps them, so the desktop and the phone name files alike: the
// language in lower case (Hebrew, Yiddish and Indonesian under their old codes "iw", "ji", "in"), the
// country in upper case, either possibly empty.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocaleCode {
    std::string language;
    std::string country;
    // "de-DE"; "de-" when there is no country, as a phone's code would read.
    std::string text() const { return language + "-" + country; }
    bool operator==(const LocaleCode&) const = default;
};

class SystemLocale {
public:
    // The override when set, else the environment's locale.
    static LocaleCode desktop();
    static LocaleCode fromEnvironment();
    // A POSIX locale name: language[_COUNTRY][.codeset][@modifier]; "C", "POSIX" and "" give English.
    static LocaleCode fromPosixName(std::string_view name);
    // A code as a player writes it: "ja", "de-DE", "pt_BR", "zh-cn". Empty when it is not one (letters
    // for the language, 2 or 3 of them; letters or 3 digits for the country).
    static std::optional<LocaleCode> parse(std::string_view code);

    static void setOverride(const LocaleCode& code);
    static void clearOverride();
    static const std::optional<LocaleCode>& override();
};

}  // namespace engine
