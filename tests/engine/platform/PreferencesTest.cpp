// The integer preference store: kept in the data directory, written whole and atomically.
#include "engine/platform/Preferences.h"

#include "engine/core/LogCapture.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::DataDirectory;
using engine::LogLevel;
using engine::Preferences;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() {
        std::string pattern = (fs::temp_directory_path() / "prefs-XXXXXX").string();
        root = mkdtemp(pattern.data());
        // Redirects the store to the temporary folder before any test body runs, so that tests
        // neither read nor change the user's own preferences.
        useDirectory(root / "data");
    }
    ~PreferencesTest() override {
        // The override goes first, so that the reload no longer refers to the folder about to be
        // removed and no value from this test stays in the static store.
        DataDirectory::clearOverride();
        Preferences::reload();
        fs::remove_all(root);
    }
    // The override must be set before the reload, or the store would be reloaded for the old
    // folder.
    void useDirectory(const fs::path& dir) {
        DataDirectory::setOverride(dir);
        Preferences::reload();
    }
    // Names come in directory order, which is unspecified; sort them before comparing more than
    // one.
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        return out;
    }

    fs::path root;
    engine::LogCapture log;
};

TEST_F(PreferencesTest, ValuesPersistAcrossAReload) {
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_daily"), 0);
    // A missing key yields the caller's fallback, or 0 without one, and asking does not create the
    // key.
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_daily", -1), -1);
    EXPECT_FALSE(Preferences::hasKey("TimeBasedAction_daily"));
    Preferences::setInt("TimeBasedAction_daily", 1700000000);
    Preferences::setInt("volume", -3);
    Preferences::setInt("volume", 4);

    // Drops what is in memory, so the checks below see only what reached the file. "volume" was
    // set to -3 and then 4, and the later value must win.
    Preferences::reload();
    EXPECT_TRUE(Preferences::hasKey("TimeBasedAction_daily"));
    EXPECT_EQ(Preferences::getInt("TimeBasedAction_daily"), 1700000000);
    EXPECT_EQ(Preferences::getInt("volume"), 4);

    Preferences::deleteKey("volume");
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("volume"));
    EXPECT_TRUE(Preferences::hasKey("TimeBasedAction_daily"));
    Preferences::deleteAll();
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("TimeBasedAction_daily"));
    // The test began with no preference file and later deleted every key; neither counts as a
    // problem worth a log line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, EverySaveReplacesTheFileWithNoTemporaryLeft) {
    // There is no explicit save call: each setInt writes the file itself, so this makes 20 saves.
    for (int i = 0; i < 20; ++i) Preferences::setInt("k" + std::to_string(i), i);
    EXPECT_THAT(entries(root / "data"), ::testing::ElementsAre(Preferences::fileName()));
    std::string text;
    ASSERT_TRUE(engine::readWholeFile(root / "data" / Preferences::fileName(), text));
    EXPECT_THAT(text, ::testing::HasSubstr("\"k19\":19"));
}

TEST_F(PreferencesTest, AnUnwritableDirectoryKeepsTheOldFileAndWarns) {
    Preferences::setInt("level", 3);
    std::string before;
    ASSERT_TRUE(engine::readWholeFile(root / "data" / Preferences::fileName(), before));

    // The data directory path is a file, so nothing can be written below it.
    fs::path blocker = root / "blocker";
    ASSERT_EQ(engine::writeFileAtomically(blocker, "not a folder"), "");
    // Loading through the blocker must stay silent, because the single warning expected below
    // belongs to the failed save.
    useDirectory(blocker);
    Preferences::setInt("level", 9);
    EXPECT_EQ(Preferences::getInt("level"), 9) << "the value lives on in memory for this run";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_THAT(log.lines()[0].text, ::testing::StartsWith("[Preferences::save]"));
    std::string blockerText;
    ASSERT_TRUE(engine::readWholeFile(blocker, blockerText));
    EXPECT_EQ(blockerText, "not a folder");

    // Going back reads the old file again. The 9 existed only in memory for the blocker, so
    // "level" is 3 and the file's bytes are unchanged.
    useDirectory(root / "data");
    std::string after;
    ASSERT_TRUE(engine::readWholeFile(root / "data" / Preferences::fileName(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Preferences::getInt("level"), 3);
}

TEST_F(PreferencesTest, AChangedDataDirectoryHasItsOwnValues) {
    Preferences::setInt("a", 1);
    // Set directly, not through useDirectory, so there is no reload: the store has to notice the
    // changed folder by itself, on reads and writes alike.
    DataDirectory::setOverride(root / "other");
    EXPECT_FALSE(Preferences::hasKey("a")) << "another folder, another store";
    Preferences::setInt("b", 2);
    DataDirectory::setOverride(root / "data");
    EXPECT_EQ(Preferences::getInt("a"), 1);
    EXPECT_FALSE(Preferences::hasKey("b")) << "nothing leaked from the other folder";
}

TEST_F(PreferencesTest, AMalformedFileIsWarnedAboutAndIgnored) {
    struct Case {
        const char* text;
        bool warns;
        std::vector<std::string> keys;
    };
    // The first text does not parse and the second is valid JSON but not an object; both give one
    // warning and no keys. In the third only the integer 5 is kept, while the string, the 1.5 and
    // the list are skipped without a warning.
    const Case cases[] = {{"not json at all", true, {}},
                          {"[1, 2]", true, {}},
                          {R"({"good": 5, "text": "x", "real": 1.5, "list": [1]})", false, {"good"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that the count below covers this reload alone.
        log.clear();
        // Written behind the store's back, so the reload that follows is needed for it to be seen.
        ASSERT_EQ(engine::writeFileAtomically(root / "data" / Preferences::fileName(), c.text), "");
        Preferences::reload();
        for (const char* key : {"good", "text", "real", "list"}) {
            bool expected = std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end();
            EXPECT_EQ(Preferences::hasKey(key), expected) << key;
        }
        EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
            EXPECT_THAT(log.lines()[0].text, ::testing::StartsWith("[Preferences::load]"));
        }
    }
    // The last case's file is still loaded here, so this checks the value as well as the key's
    // presence.
    EXPECT_EQ(Preferences::getInt("good"), 5);
}

}  // namespace
