/*
 * Checks how translation tables become a dictionary: loadCSV cuts a text into ordered rows,
 * readBestCSV picks the file that fits a language code, and loadDictionary joins the key file to
 * that file's rows by their shared identifier. The tests build their files in memory and compare
 * whole results, so an extra row or entry fails as surely as a missing one. Skipped rows show up
 * only in the log, which is why the row tests capture it. The last test repeats the row rules on
 * random bytes, with a second, simpler row counter as the judge.
 */
#include "framework/localization/LocalizationData.h"

#include "engine/core/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tovik::LocalizationData;
using Rows = std::vector<std::pair<std::string, std::string>>;
using testing::ElementsAreArray;

// The name given here is what getFile and the choice by language code go by; it is not a path to
// anything on disk.
std::shared_ptr<engine::TextAsset> file(std::string name, std::string text) {
    return std::make_shared<engine::TextAsset>(std::move(name), std::move(text));
}

struct RowCase {
    const char* what;
    std::string text;
    Rows rows;
    int badRows;
};

TEST(LocalizationDataTest, RowsSplitAtTheFirstCommaAndSkipRowsWithoutAFirstValue) {
    // In the carriage return case the line feeds cut the text into "1,a\r", "2\r,b\rc\r" and an
    // empty row. The second row keeps its "\r" in the first value but loses both in the text,
    // giving "2\r" and "bc"; the empty row is the one counted as bad.
    const std::vector<RowCase> cases = {
        {"commas after the first belong to the text", "1,Hello, world, again", {{"1", "Hello, world, again"}}, 0},
        {"a row that begins with a comma is skipped", ",orphan\n2,kept", {{"2", "kept"}}, 1},
        {"an empty row is skipped", "1,a\n\n2,b", {{"1", "a"}, {"2", "b"}}, 1},
        {"a row without a comma is skipped", "header\n1,a", {{"1", "a"}}, 1},
        {"a final line feed leaves an empty last row", "1,a\n", {{"1", "a"}}, 1},
        {"the empty text is one empty row", "", {}, 1},
        {"carriage returns leave the text, not the first value", "1,a\r\n2\r,b\rc\r\n", {{"1", "a"}, {"2\r", "bc"}}, 1},
        {"no quoting: quotes stay", "\"1\",\"x, y\"", {{"\"1\"", "\"x, y\""}}, 0},
        {"a header is a row like any other", "id,text\n1,a", {{"id", "text"}, {"1", "a"}}, 0},
        {"a later row replaces an earlier one where it stood", "1,a\n2,b\n1,c", {{"1", "c"}, {"2", "b"}}, 0},
        {"an empty text value is kept", "1,", {{"1", ""}}, 0},
        {"spaces are kept on both sides", " 1 , a ", {{" 1 ", " a "}}, 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        const Tovik::CsvMap parsed = LocalizationData::loadCSV(c.text);
        // The comparison is ordered, so a repeated first value must keep the place of its first
        // appearance and take the text of its last.
        EXPECT_THAT(parsed.rows(), ElementsAreArray(c.rows));
        EXPECT_EQ(log.count(engine::LogLevel::Info, LocalizationData::BAD_ROW_MESSAGE), c.badRows);
        // With the count above, this shows that nothing but the bad-row message was logged.
        EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(c.badRows));
    }
}

struct BestCase {
    const char* what;
    std::vector<const char*> files;
    std::string code;
    std::string picked;  // empty: none
};

TEST(LocalizationDataTest, TheExactFileWinsWhereverItStandsElseTheLastOfTheLanguage) {
    // An exact name wins at any position. Otherwise the part of the code before the dash is
    // compared with the language of each file and the last match stays: for "fr-BE", "fr-CA"
    // matches first and "fr-FR" then takes its place. The languages must be equal as a whole, so
    // "p" does not find "pt".
    const std::vector<BestCase> cases = {
        {"no file of the region: the later of the language", {"fr-CA", "fr-FR"}, "fr-BE", "fr-FR"},
        {"the exact file, first in the list", {"fr-CA", "fr-FR"}, "fr-CA", "fr-CA"},
        {"pt-BR after pt-PT", {"pt-PT", "pt-BR"}, "pt-BR", "pt-BR"},
        {"pt-BR before pt-PT", {"pt-BR", "pt-PT"}, "pt-BR", "pt-BR"},
        {"a language file alone", {"en", "ja"}, "ja-JP", "ja"},
        {"a code without a country", {"de-AT", "de-DE"}, "de-", "de-DE"},
        {"a code that is a language alone", {"es-ES"}, "es", "es-ES"},
        {"names are case-sensitive", {"DE-de"}, "de-DE", ""},
        {"no file of the language", {"en", "fr-FR"}, "ko-KR", ""},
        {"the prefix is the whole language", {"pt"}, "p-BR", ""},
    };
    for (const BestCase& c : cases) {
        SCOPED_TRACE(c.what);
        LocalizationData data;
        // Each text contains its file's name, so the returned text alone tells which file was
        // picked.
        for (const char* name : c.files) data.csvFiles.push_back(file(name, std::string("text of ") + name));
        const LocalizationData::CsvResult best = data.readBestCSV(c.code);
        EXPECT_EQ(best.success, !c.picked.empty());
        EXPECT_EQ(best.text, c.picked.empty() ? "" : "text of " + c.picked);
    }
}

TEST(LocalizationDataTest, TheDictionaryMapsLookupKeysToTheTextsOfTheirIdentifiers) {
    LocalizationData data;
    data.keys = file("keys", "5,GREETING\n6,FAREWELL\n7,UNTRANSLATED\n8,GREETING_TOO");
    data.csvFiles = {file("en", "5,Hello\n6,Bye\n8,Hi"), file("de", "5,Hallo\n6,Tschüss")};
    const LocalizationData::DictionaryResult de = data.loadDictionary("de-DE");
    EXPECT_TRUE(de.success);
    // Identifier 5 leads from GREETING to "Hallo". Keys 7 and 8 have no row in the German file and
    // are left out of the map entirely, not stored with an empty text.
    EXPECT_EQ(de.dictionary, (LocalizationData::Dictionary{{"GREETING", "Hallo"}, {"FAREWELL", "Tschüss"}}));
    EXPECT_EQ(data.loadDictionary("en-GB").dictionary.at("GREETING_TOO"), "Hi");

    const LocalizationData::DictionaryResult none = data.loadDictionary("fi-FI");
    EXPECT_FALSE(none.success);
    EXPECT_TRUE(none.dictionary.empty());
}

TEST(LocalizationDataTest, ALaterIdentifierWithTheSameLookupKeyReplacesTheEarlier) {
    LocalizationData data;
    // In key-file order: 10 first, then 9, although "10" sorts first and 9 is the smaller number.
    data.keys = file("keys", "10,TITLE\n9,TITLE");
    // The language file lists 10 last, so following its order would give "Ten". "Nine" shows that
    // the order of the key file decides.
    data.csvFiles = {file("en", "9,Nine\n10,Ten")};
    EXPECT_EQ(data.loadDictionary("en-").dictionary.at("TITLE"), "Nine");
}

TEST(LocalizationDataTest, FilesAreFoundByTheirExactNameAndAMissingKeyFileIsACallersMistake) {
    LocalizationData data;
    data.setName("Tables");
    data.csvFiles = {file("pt-PT", "1,a"), file("pt-BR", "1,b")};
    EXPECT_TRUE(data.hasFile("pt-BR"));
    EXPECT_EQ(data.getFile("pt-BR")->text(), "1,b");
    // Lookup by name has no fallback to the language, unlike readBestCSV: "pt" finds neither
    // regional file, and getFile answers with null.
    EXPECT_FALSE(data.hasFile("pt"));
    EXPECT_EQ(data.getFile("pt"), nullptr);
    try {
        // A file for the code does exist, so the error comes from the unset keys alone. The
        // message carries the name set above.
        data.loadDictionary("pt-BR");
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "[LocalizationData::loadDictionary] The data 'Tables' has no key file; set its keys.");
    }
}

// Random bytes never break the parser, and what it keeps follows the row rules.
TEST(LocalizationDataTest, RandomBytesParseIntoRowsThatFollowTheRules) {
    // The fixed seed produces the same texts on each run, so the round number in a failure message
    // is enough to find its input again.
    std::mt19937 random(20261226);
    // Bytes biased towards the ones the rules care about.
    const std::string special(",\n\r\"\0", 5);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 200, '\0');
        for (char& c : text) c = random() % 3 == 0 ? special[random() % special.size()] : static_cast<char>(random() % 256);
        engine::LogCapture log;
        const Tovik::CsvMap parsed = LocalizationData::loadCSV(text);

        std::size_t pieces = 1, bad = 0, start = 0;
        // The index runs one past the last character so that the piece after the final line feed
        // is judged too. "a,b\n" gives two pieces, one of them empty and bad, and the empty text
        // gives one bad piece.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            const std::string_view row(text.data() + start, i - start);
            const auto comma = row.find(',');
            if (comma == std::string_view::npos || comma == 0) ++bad;
            if (i < text.size()) ++pieces;
            start = i + 1;
        }
        ASSERT_EQ(log.count(LocalizationData::BAD_ROW_MESSAGE), static_cast<int>(bad)) << "round " << round;
        // This is an upper bound and not an equality, because rows with the same first value fall
        // together into one.
        ASSERT_LE(parsed.size(), pieces - bad);
        for (const auto& [key, value] : parsed.rows()) {
            ASSERT_FALSE(key.empty());
            // A carriage return is allowed in the first value but not in the text, while a comma
            // is allowed in the text but not in the first value.
            ASSERT_EQ(key.find_first_of(",\n"), std::string::npos);
            ASSERT_EQ(value.find_first_of("\r\n"), std::string::npos);
            ASSERT_EQ(*parsed.find(key), value);
        }
    }
}

}  // namespace
