#pragma once
// The localisation tables of a game: a key file and one file per language, each named after its code
// ("de-DE", "pt-BR", or a language alone, "ja"). Every file is rows of two values split at the first
// comma of the row, with no quoting:
//
//   keys.csv      de.csv
//   1,GO TO WAR   1,IN DEN KRIEG
//   2,VICTORY     2,SIEG
//
// The key file pairs an identifier with a lookup key, a language file the same identifier with its
// text; the dictionary maps each lookup key to the text of its identifier in the chosen language.
#include "framework/localization/CsvMap.h"

#include "engine/content/TextAsset.h"
#include "engine/core/Asset.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tovik {

class LocalizationData : public engine::Asset {
    BL_ASSET(LocalizationData)
public:
    static constexpr const char* BAD_ROW_MESSAGE = "[Localization::loadCSV] Possible Load CSV ERROR, each row must contain 2 values";

    using Dictionary = std::unordered_map<std::string, std::string>;
    struct DictionaryResult {
        Dictionary dictionary;
        bool success = false;
    };
    struct CsvResult {
        std::string text;
        bool success = false;
    };

    std::shared_ptr<engine::TextAsset> keys;
    std::vector<std::shared_ptr<engine::TextAsset>> csvFiles;  // in the order they are matched

    // Lookup key to text for the best file of the code; success is false (and the map empty) without one.
    DictionaryResult loadDictionary(std::string_view languageCode) const;
    // The file named exactly as the code wherever it stands; else the last one of the code's language.
    CsvResult readBestCSV(std::string_view languageCode) const;
    // One file's rows; a row without a first value is skipped with BAD_ROW_MESSAGE.
    static CsvMap loadCSV(std::string_view text);
    bool hasFile(std::string_view fileName) const;
    // Null when there is none.
    std::shared_ptr<engine::TextAsset> getFile(std::string_view fileName) const;
};
BOOST_DESCRIBE_STRUCT(LocalizationData, (), (keys, csvFiles))

}  // namespace Tovik
