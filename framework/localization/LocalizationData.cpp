/*
 * Picks the language file for a code, parses it and the key file with the same row reader, and
 * joins the two on their identifiers.
 */
#include "framework/localization/LocalizationData.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Tovik {

namespace {

// Gives "de" for "de-DE"; without a hyphen find returns npos and substr keeps the whole code, as
// with "ja".
std::string_view languagePart(std::string_view code) { return code.substr(0, code.find('-')); }

}  // namespace

CsvMap LocalizationData::loadCSV(std::string_view text) {
    CsvMap rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t comma = row.find(',');
        // A text ending in a newline leaves an empty last row, which is logged here too and adds
        // nothing.
        if (comma == std::string_view::npos || comma == 0) {
            engine::Log::info(BAD_ROW_MESSAGE);
        } else {
            std::string value(row.substr(comma + 1));
            // Files with CRLF line ends leave a carriage return on each value; kept, it would
            // become part of the lookup key or the shown text.
            value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
            rows.set(std::string(row.substr(0, comma)), std::move(value));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

LocalizationData::CsvResult LocalizationData::readBestCSV(std::string_view languageCode) const {
    const std::string_view prefix = languagePart(languageCode);
    const engine::TextAsset* candidate = nullptr;
    for (const auto& file : csvFiles) {
        if (!file) continue;
        if (file->name() == languageCode) return {file->text(), true};
        // Each match replaces the one before: for "pt-AO" with files pt-BR and pt-PT, pt-PT is
        // chosen. The loop goes on because an exact name may still follow.
        if (languagePart(file->name()) == prefix) candidate = file.get();
    }
    if (candidate) return {candidate->text(), true};
    return {};
}

LocalizationData::DictionaryResult LocalizationData::loadDictionary(std::string_view languageCode) const {
    DictionaryResult result;
    const CsvResult best = readBestCSV(languageCode);
    // Comes before the test of keys, so a language without a file is an ordinary failure even when
    // the key file is not set.
    if (!best.success) return result;
    if (!keys)
        throw std::logic_error("[LocalizationData::loadDictionary] The data '" + name() + "' has no key file; set its keys.");
    const CsvMap keyRows = loadCSV(keys->text());
    const CsvMap texts = loadCSV(best.text);
    // An identifier without a text is left out, so its lookup key is shown as it is. When two
    // identifiers share a lookup key, the later row's text wins.
    for (const auto& [identifier, lookupKey] : keyRows.rows())
        if (const std::string* text = texts.find(identifier)) result.dictionary[lookupKey] = *text;
    result.success = true;
    return result;
}

bool LocalizationData::hasFile(std::string_view fileName) const { return getFile(fileName) != nullptr; }

std::shared_ptr<engine::TextAsset> LocalizationData::getFile(std::string_view fileName) const {
    for (const auto& file : csvFiles)
        if (file && file->name() == fileName) return file;
    return nullptr;
}

}  // namespace Tovik
