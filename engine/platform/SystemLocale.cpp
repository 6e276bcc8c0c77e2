/*
 * Reads locale names and reduces them to one form: language in lower case, country in upper case.
 * There are two readers over the same helpers. fromPosixName takes what the system supplies and
 * falls back to English when the language is unusable, while parse takes typed text and returns
 * nothing when the text is malformed. desktop() asks the override slot first and reads the
 * environment when the slot is empty.
 */
#include "engine/platform/SystemLocale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// A process setting from the command line, like the data directory's override.
std::optional<LocaleCode>& overrideSlot() {
    // Built on the first call, so the slot is ready even for code that runs while other statics
    // are still being set up.
    static std::optional<LocaleCode> code;
    return code;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// java.util.Locale reports these languages under their withdrawn codes, and so does a phone.
std::string javaLanguage(std::string_view language) {
    std::string l = lower(language);
    if (l == "he") return "iw";
    if (l == "yi") return "ji";
    if (l == "id") return "in";
    return l;
}

bool allOf(std::string_view s, int (*test)(int)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [test](unsigned char c) { return test(c) != 0; });
}

const LocaleCode ENGLISH{"en", "US"};

}  // namespace

LocaleCode SystemLocale::fromPosixName(std::string_view name) {
    // substr(0, npos) keeps the whole name, so a missing part needs no test. "de_DE.UTF-8@euro"
    // becomes "de_DE.UTF-8", then "de_DE".
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    // Tested after the cuts, so "C.UTF-8" counts as "C".
    if (name.empty() || name == "C" || name == "POSIX") return ENGLISH;
    const auto underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    const std::string_view country = underscore == std::string_view::npos ? std::string_view{} : name.substr(underscore + 1);
    // This catches "_DE" too, because allOf is false for an empty language.
    if (!allOf(language, std::isalpha)) return ENGLISH;
    return {javaLanguage(language), upper(country)};
}

LocaleCode SystemLocale::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return fromPosixName(value);
    return ENGLISH;
}

std::optional<LocaleCode> SystemLocale::parse(std::string_view code) {
    const auto dash = code.find_first_of("-_");
    const std::string_view language = code.substr(0, dash);
    const std::string_view country = dash == std::string_view::npos ? std::string_view{} : code.substr(dash + 1);
    if (language.size() < 2 || language.size() > 3 || !allOf(language, std::isalpha)) return std::nullopt;
    // A separator demands a country: "de" passes and "de-" does not. "es-419" passes through the
    // three-digit form.
    if (dash != std::string_view::npos) {
        const bool letters = country.size() == 2 && allOf(country, std::isalpha);
        const bool digits = country.size() == 3 && allOf(country, std::isdigit);
        if (!letters && !digits) return std::nullopt;
    }
    return LocaleCode{javaLanguage(language), upper(country)};
}

LocaleCode SystemLocale::desktop() { return overrideSlot() ? *overrideSlot() : fromEnvironment(); }

void SystemLocale::setOverride(const LocaleCode& code) { overrideSlot() = code; }
void SystemLocale::clearOverride() { overrideSlot().reset(); }
const std::optional<LocaleCode>& SystemLocale::override() { return overrideSlot(); }

}  // namespace engine
