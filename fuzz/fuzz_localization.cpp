// Localisation tables: the input is a key file and a language file, split at the first NUL byte (all of
// it is the language file when there is none). Both are parsed (LocalizationData::loadCSV), then joined
// by Localization::init for a device whose code names the language file, and every key is looked up.
//
// Promises checked besides the sanitizers': every malformed row (no comma, or a comma first) is logged
// once and nothing else is; a kept row has a non-empty first value without a comma or line feed and a
// text without a carriage return or line feed, and a later row of the same first value wins; init finds
// the file and every lookup gives either a text of the language file or the key itself.
#include "fuzz/support/FuzzSupport.h"

#include "framework/localization/Localization.h"
#include "framework/localization/LocalizationData.h"
#include "framework/localization/LocalizationInterface.h"

#include "engine/content/TextAsset.h"
#include "engine/platform/SystemLocale.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

using Tovik::LocalizationData;

// The malformed rows of a text, counted apart from the parser.
int badRows(std::string_view text) {
    int bad = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t comma = row.find(',');
        if (comma == std::string_view::npos || comma == 0) ++bad;
        if (end == std::string_view::npos) return bad;
        start = end + 1;
    }
}

// The text of the last row whose first value is `key`, read apart from the parser; false when none has it.
bool lastText(std::string_view text, std::string_view key, std::string& out) {
    bool found = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view row = text.substr(start, end - start);
        const std::size_t comma = row.find(',');
        if (comma != std::string_view::npos && comma != 0 && row.substr(0, comma) == key) {
            out.clear();
            for (char c : row.substr(comma + 1))
                if (c != '\r') out += c;
            found = true;
        }
        start = end + 1;
    }
    return found;
}

void checkRows(std::string_view text, const char* which) {
    fuzz::Run run;
    const Tovik::CsvMap rows = LocalizationData::loadCSV(text);
    const int logged = run.log().count(LocalizationData::BAD_ROW_MESSAGE);
    if (logged != badRows(text) || static_cast<int>(run.log().lines().size()) != logged)
        fuzz::fault(std::string(which) + ": the malformed-row lines do not match the malformed rows", &run.log());
    for (const auto& [key, value] : rows.rows()) {
        if (key.empty() || key.find_first_of(",\n") != std::string::npos)
            fuzz::fault(std::string(which) + ": a kept first value is empty or holds a comma or line feed");
        if (value.find_first_of("\r\n") != std::string::npos)
            fuzz::fault(std::string(which) + ": a kept text holds a carriage return or line feed");
        std::string expected;
        if (!lastText(text, key, expected) || expected != value) fuzz::fault(std::string(which) + ": a row's text is not its last row's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const std::size_t nul = input.find('\0');
    const std::string_view keys = nul == std::string_view::npos ? std::string_view{} : input.substr(0, nul);
    const std::string_view language = nul == std::string_view::npos ? input : input.substr(nul + 1);
    checkRows(keys, "the key file");
    checkRows(language, "the language file");

    fuzz::Run run;
    auto tables = std::make_shared<LocalizationData>();
    tables->keys = std::make_shared<engine::TextAsset>("keys", std::string(keys));
    tables->csvFiles = {std::make_shared<engine::TextAsset>("en", "1,unused"),
                        std::make_shared<engine::TextAsset>("fz-FZ", std::string(language))};
    Tovik::LocalizationInterface::setRunOverride(engine::LocaleCode{"fz", "FZ"});
    Tovik::Localization::init(tables);
    if (!Tovik::Localization::isLocalizationAvailable() || Tovik::Localization::countryCode() != "fz-FZ")
        fuzz::fault("init did not take the exact file of the device's code", &run.log());

    std::set<std::string> texts;
    const Tovik::CsvMap languageRows = LocalizationData::loadCSV(language);
    const Tovik::CsvMap keyRows = LocalizationData::loadCSV(keys);
    for (const auto& row : languageRows.rows()) texts.insert(row.second);
    for (const auto& [identifier, lookupKey] : keyRows.rows()) {
        const std::string shown = Tovik::Localization::localized(lookupKey);
        if (shown != lookupKey && !texts.count(shown)) fuzz::fault("a lookup gave a text the language file does not hold");
        std::string text;
        if (lastText(language, identifier, text) && !texts.count(text)) fuzz::fault("a row's text was lost");
    }
    return 0;
}
