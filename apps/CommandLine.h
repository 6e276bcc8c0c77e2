#pragma once
// Checks of option values that both programs share. CLI11's own checks print their bounds as doubles in
// full (309 digits for "positive") and test the range before the number, so each option gets one of
// these instead: one line naming the value and what the option takes, in plain numbers.
//
// CLI11 runs a check on the text before converting it, and reports "<option>: <what the check says>".
#include "engine/platform/SystemLocale.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace apps {

namespace detail {

inline std::string plain(double value) {
    std::ostringstream out;
    out.precision(15);  // 0.1 stays 0.1, 86400 stays 86400
    out << value;
    return out.str();
}

inline bool looksLikeDecimal(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}  // namespace detail

// A whole number from `lowest` to `highest`. A sign, a fraction or too many digits say which they are.
inline CLI::Validator wholeNumber(std::uint64_t lowest, std::uint64_t highest) {
    const std::string range = "from " + std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string want = ": give a whole number " + range;
            std::string digits = text;
            bool negative = false;
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
                negative = digits[0] == '-';
                digits.erase(0, 1);
            }
            std::uint64_t value = 0;
            const char* end = digits.data() + digits.size();
            const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
            const bool allDigits = !digits.empty() && ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
            if (!allDigits) {
                if (detail::looksLikeDecimal(text)) return text + " is not a whole number" + want;
                return "'" + text + "' is not a number" + want;
            }
            if (ec == std::errc::result_out_of_range || (negative && value != 0) || value < lowest || value > highest)
                return text + " is out of range" + want;
            text = std::to_string(value);  // "+5" and "-0" as CLI11 converts them
            return {};
        },
        range, "wholeNumber");
}

// A language code as SystemLocale::parse reads it: "ja", "de-DE", "pt_BR".
inline CLI::Validator languageCode() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (engine::SystemLocale::parse(text)) return {};
            return "'" + text + "' is not a language code: give a language such as ja, or a language and region such as de-DE or pt-BR";
        },
        "CODE", "languageCode");
}

// A finite decimal number from `lowest` to `highest`.
inline CLI::Validator number(double lowest, double highest) {
    const std::string range = "from " + detail::plain(lowest) + " to " + detail::plain(highest);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string want = ": give a number " + range;
            char* end = nullptr;
            const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return "'" + text + "' is not a number" + want;
            if (value < lowest || value > highest) return text + " is out of range" + want;
            return {};
        },
        range, "number");
}

// One of the listed words, as written.
inline CLI::Validator oneOf(std::initializer_list<const char*> words) {
    std::vector<std::string> allowed(words.begin(), words.end());
    std::string list;
    for (const std::string& w : allowed) list += (list.empty() ? "" : ", ") + w;
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            for (const std::string& w : allowed)
                if (text == w) return {};
            return "'" + text + "' is not one of " + list;
        },
        "one of " + list, "oneOf");
}

// A path that is not empty: an empty value is a mistake (a shell variable that was not set), not "the
// default". `what` names the expected thing, e.g. "a file for the log".
inline CLI::Validator notEmpty(const std::string& what) {
    return CLI::Validator([=](std::string& text) -> std::string { return text.empty() ? "the value is empty: give " + what : std::string(); },
                          "", "notEmpty");
}

// A directory that exists or can be made: not empty, and not an existing file.
inline CLI::Validator directoryToUse() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "the value is empty: give a directory";
            std::error_code ec;
            if (std::filesystem::exists(text, ec) && !std::filesystem::is_directory(text, ec))
                return "'" + text + "' is a file, not a directory: give a directory (it is made when missing)";
            return {};
        },
        "", "directoryToUse");
}

// A file to write: not empty, not a directory, in a folder that exists.
inline CLI::Validator fileToWrite(const std::string& what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (text.empty()) return "the value is empty: give " + what;
            namespace fs = std::filesystem;
            std::error_code ec;
            if (fs::is_directory(text, ec)) return "'" + text + "' is a directory: give " + what;
            const fs::path parent = fs::path(text).parent_path();
            if (!parent.empty() && !fs::is_directory(parent, ec))
                return "the folder '" + parent.string() + "' of '" + text + "' does not exist: make it first, or give another path";
            return {};
        },
        "", "fileToWrite");
}

// The line for a refused command line: CLI11's message, with the two it words obscurely said plainly.
inline std::string describe(const CLI::ParseError& error) {
    const std::string message = error.what();
    std::smatch m;
    if (std::regex_match(message, m, std::regex(R"((\S+): \d+ required .* missing)"))) return m[1].str() + " needs a value";
    if (std::regex_match(message, m, std::regex(R"(-*(\S+) was given a disallowed flag override)")))
        return "--" + m[1].str() + " takes no value";
    return message;
}

}  // namespace apps
