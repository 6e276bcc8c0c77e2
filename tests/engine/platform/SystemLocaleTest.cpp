// The player's language as the system gives it: POSIX locale names, the C library's order of variables,
// codes written by hand, and the process override.
#include "engine/platform/SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using engine::LocaleCode;
using engine::SystemLocale;

namespace {

// Sets an environment variable for the length of a scope, or unsets it when the value is null, and
// puts the former state back at the end. The environment belongs to the whole process, so a
// leftover would reach later tests.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        // Unset and empty are different states, so a variable that did not exist is removed again,
        // not set to an empty text.
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(SystemLocaleTest, PosixNamesGiveLanguageAndCountry) {
    // Encoding and modifier are dropped, and the hyphen stays even without a country, as in "ja-".
    // Hebrew comes out under its older code "iw". A name without a language, such as "_DE", gives
    // en-US.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"pt_BR", "pt-BR"},   {"sr_RS@latin", "sr-RS"}, {"ja", "ja-"},
        {"fr_CA.ISO-8859-1", "fr-CA"}, {"he_IL.UTF-8", "iw-IL"}, {"C", "en-US"},    {"POSIX", "en-US"},
        {"C.UTF-8", "en-US"},   {"", "en-US"},         {"zh_cn", "zh-CN"},        {"_DE", "en-US"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemLocale::fromPosixName(c.name).text(), c.code) << c.name;
}

TEST(SystemLocaleTest, TheEnvironmentIsReadAsTheCLibraryReadsItForMessages) {
    // The first variable that is set and not empty decides. "C" counts as set, so it gives en-US
    // and does not fall through to the Russian LANG.
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    } cases[] = {
        {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "it-IT"},
        {nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "de-DE"},
        {"", "", "fr_FR.UTF-8", "fr-FR"},  // empty counts as unset
        {nullptr, nullptr, "sv_SE.UTF-8", "sv-SE"},
        {nullptr, nullptr, nullptr, "en-US"},
        {"C", nullptr, "ru_RU.UTF-8", "en-US"},
    };
    for (const auto& c : cases) {
        // All three are set or unset in each case, so the settings of the machine running the test
        // cannot leak in.
        EnvVar all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(SystemLocale::fromEnvironment().text(), c.code) << c.code;
    }
}

TEST(SystemLocaleTest, CodesWrittenByHandAreReadOrRefused) {
    // Unlike POSIX names, a malformed code is refused and gets no default. The accepted rows show
    // languages of two or three letters and regions of two letters or three digits, with case put
    // right.
    const struct {
        const char* written;
        std::optional<std::string> code;
    } cases[] = {
        {"ja", "ja-"}, {"de-DE", "de-DE"}, {"pt_BR", "pt-BR"}, {"ZH-cn", "zh-CN"}, {"es-419", "es-419"}, {"fil-PH", "fil-PH"},
        {"", std::nullopt}, {"e", std::nullopt}, {"german", std::nullopt}, {"de-", std::nullopt}, {"de-DEU", std::nullopt},
        {"d1", std::nullopt}, {"de-4", std::nullopt}, {"-DE", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = SystemLocale::parse(c.written);
        EXPECT_EQ(parsed ? std::optional<std::string>(parsed->text()) : std::nullopt, c.code) << c.written;
    }
}

TEST(SystemLocaleTest, TheOverrideWinsOverTheEnvironmentUntilCleared) {
    EnvVar all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(SystemLocale::desktop().text(), "de-DE");
    SystemLocale::setOverride({"ja", ""});
    EXPECT_EQ(SystemLocale::desktop().text(), "ja-");
    // The override outlives the test unless it is cleared, and would then hide the environment
    // from later callers.
    SystemLocale::clearOverride();
    EXPECT_EQ(SystemLocale::desktop().text(), "de-DE");
    EXPECT_FALSE(SystemLocale::override().has_value());
}

}  // namespace
