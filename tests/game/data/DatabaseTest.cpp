// The save store: first launch, the file layout, loading into the shared records, saving and its failures.
#include "tests/game/data/DatabaseTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace persist_test {
namespace {

using engine::LogLevel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Taking ints allows values such as 0xFF without a narrowing error, and adding them one at a time
// keeps zero bytes, where a C string would end at the first.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

class DatabaseTest : public StoreTest {};

TEST_F(DatabaseTest, FirstLaunchResetsAndWritesEveryRecordInTheExactLayout) {
    data->landId = 4;  // editor values that the first launch resets
    data->disableAds = true;
    ASSERT_FALSE(fs::exists(dataDir / "savedata"));

    makeStore({data, state});

    // The order matters: the version check comes first, and the reset follows only after the load
    // has found no file for any record. The save after it logs nothing.
    EXPECT_THAT(log.texts(), ElementsAre("[Database::versionCheck] First Installation.",
                                         "[Database::Awake] Database is working on Device Mode.", "[DataSO::reset]"));
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata", "GameStateSO_1.sdata"));
    const std::string payload =
        R"({"landId":0,"continent":0,"version":100,"firstLaunchTime":0,"initialPlayTime":0,"disableAds":false,)"
        R"("disableHaptic":false,"sound":true})";
    const std::string header = bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00});
    // 134 bytes of text: the length takes two 7-bit groups.
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), header + bytes({0x86, 0x01}) + payload + bytes({0x0B}));
    EXPECT_EQ(bytesOf("GameStateSO_1.sdata"), header + bytes({0x02}) + "{}" + bytes({0x0B}));
    EXPECT_EQ(data->landId, 0);
    EXPECT_EQ(data->continent, 0);
    EXPECT_EQ(data->version, 100);
    EXPECT_TRUE(data->sound);
    EXPECT_FALSE(data->disableAds);
}

TEST_F(DatabaseTest, SavedFieldsLoadBackIntoTheSameRecord) {
    Database& store = makeStore({data, config});
    *data = DataSO();
    data->landId = 3;
    data->continent = 2;
    data->version = 100;
    // Too large for 32 bits, so a field cut to an int on the way out or back would show; the
    // negative value below does the same for a lost sign.
    data->firstLaunchTime = 1700000000123;
    data->initialPlayTime = -42;
    data->disableAds = true;
    data->disableHaptic = true;
    data->sound = false;
    config->aiFactor = 4.5f;
    store.saveGame();
    EXPECT_EQ(payloadOf("DataSO_0.sdata"),
              R"({"landId":3,"continent":2,"version":100,"firstLaunchTime":1700000000123,"initialPlayTime":-42,)"
              R"("disableAds":true,"disableHaptic":true,"sound":false})");
    EXPECT_EQ(payloadOf("ConfigSO_1.sdata"), R"({"aiFactor":4.5})");

    // holder and data point to one object, and the assignment below changes that object and not
    // the pointer. The load must write into it as well: putting a new record in the store's list
    // would leave other users of the asset with the cleared values.
    const std::shared_ptr<DataSO> holder = data;  // another user of the asset
    *data = DataSO();
    config->aiFactor = 1.0f;
    store.loadGame();
    EXPECT_EQ(holder->landId, 3);
    EXPECT_EQ(holder->continent, 2);
    EXPECT_EQ(holder->firstLaunchTime, 1700000000123);
    EXPECT_EQ(holder->initialPlayTime, -42);
    EXPECT_TRUE(holder->disableAds);
    EXPECT_TRUE(holder->disableHaptic);
    EXPECT_FALSE(holder->sound);
    EXPECT_EQ(config->aiFactor, 4.5f);
}

TEST_F(DatabaseTest, LoadOverwritesOnlyTheMembersATextHas) {
    // No field is called coins, and such a member is passed over without an error. landId is
    // absent from the text, so the record keeps the 1 it is given below.
    writeSave("DataSO_0.sdata", R"({"continent":2,"coins":50,"version":100})");
    data->landId = 1;
    makeStore({data, config});
    EXPECT_EQ(data->landId, 1);  // no member: current value
    EXPECT_EQ(data->continent, 2);
    EXPECT_EQ(config->aiFactor, 2.5f);  // no file: current value
    // One file was read, so nothing was reset or written.
    EXPECT_EQ(log.count("[DataSO::reset]"), 0);
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

TEST_F(DatabaseTest, ARecordMovedToAnotherIndexFindsNoFile) {
    Database& first = makeStore({data, state, config});
    config->aiFactor = 3.0f;
    first.saveGame();
    engine::destroyImmediate(first.gameObject());

    config->aiFactor = 5.0f;
    // A file's name is made of the record's type and its index. config moves from 2 to 1, so the
    // store looks for ConfigSO_1, finds nothing and leaves 5.0 in place. DataSO_0 was read, so
    // this is no first launch and no file is written under the new names.
    makeStore({data, config, state});
    EXPECT_EQ(config->aiFactor, 5.0f);
    EXPECT_EQ(payloadOf("ConfigSO_2.sdata"), R"({"aiFactor":3.0})");  // left unread on disk
    EXPECT_THAT(saveFiles(), ElementsAre("ConfigSO_2.sdata", "DataSO_0.sdata", "GameStateSO_1.sdata"));
}

TEST_F(DatabaseTest, ResetRestoresFirstRunValuesButTheVersionAndWritesAllFiles) {
    Database& store = makeStore({data, state});
    data->landId = 5;
    data->continent = 1;
    data->version = 123;
    data->sound = false;
    data->initialPlayTime = 9;
    // GameStateSO saves as {} whatever happens, so an unchanged file would not show whether it was
    // written again. With the file gone, its return proves it.
    fs::remove(file("GameStateSO_1.sdata"));
    log.clear();

    store.reset();

    EXPECT_THAT(log.texts(), ElementsAre("[DataSO::reset]"));
    EXPECT_EQ(payloadOf("DataSO_0.sdata"),
              R"({"landId":0,"continent":0,"version":123,"firstLaunchTime":0,"initialPlayTime":0,"disableAds":false,)"
              R"("disableHaptic":false,"sound":true})");
    EXPECT_EQ(payloadOf("GameStateSO_1.sdata"), "{}");
}

TEST_F(DatabaseTest, TheStoreIsFoundByLookupButNotKeptAcrossLoads) {
    Database& store = makeStore({data});
    EXPECT_EQ(Tovik::BaseDatabase::instance(), &store);
    EXPECT_FALSE(store.gameObject().keptAcrossLoads());
    EXPECT_EQ(log.count("[BaseDatabase::Awake] SingletonDontDestroy object initialized."), 0);
}

TEST_F(DatabaseTest, TheProgressRecordMustBeAtIndexZero) {
    const std::string message = "[Database::getDatabaseSO] DataSO could not be found!";
    // The third list does hold the progress record, but at index 1: the store looks at index 0
    // alone and does not search the list.
    const std::vector<Records> lists = {{}, {config}, {state, data}};
    for (const Records& records : lists) {
        Database& store = makeStore(records);
        // Takes each call as a function, so one check serves calls with and without a result. A
        // call that does not throw is recorded and the loop goes on; an exception of another type
        // would pass through and fail the test.
        auto expectError = [&](auto&& call) {
            try {
                call();
                ADD_FAILURE() << "no error with " << records.size() << " records";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), message);
            }
        };
        expectError([&] { store.getDatabaseSO(); });
        expectError([&] { store.getDBVersion(); });
        expectError([&] { store.setDBVersion(7); });
        engine::destroyImmediate(store.gameObject());
    }
    Database& good = makeStore({data, state});
    EXPECT_EQ(good.getDatabaseSO(), data);
}

TEST_F(DatabaseTest, ASavedVersionWithoutTheProgressRecordStopsTheCreation) {
    // Both files would be found if the creation went on: the version is in DataSO_0, and
    // ConfigSO_1 matches the index of config below. The unchanged 2.5, where the file has 4, shows
    // that it stopped before loading.
    writeSave("DataSO_0.sdata", R"({"version":5})");
    writeSave("ConfigSO_1.sdata", R"({"aiFactor":4})");
    Database& store = makeStore({state, config});
    const std::string error =
        "[BaseDatabase::awake] _saveData[0] holds a GameStateSO, but the store needs a DataSO there; put the DataSO asset "
        "at index 0 of the store's _saveData. Nothing is loaded or saved.";
    EXPECT_THAT(linesAt(LogLevel::Error), ElementsAre(error));
    EXPECT_EQ(store.startupError(), error);
    EXPECT_EQ(config->aiFactor, 2.5f);  // never loaded
}

TEST_F(DatabaseTest, AnEmptyEntryInTheListIsASetupError) {
    // The progress record at index 0 is in order, yet one empty entry stops the whole store: no
    // file is written even for that good record.
    Database& store = makeStore({data, nullptr});
    EXPECT_THAT(linesAt(LogLevel::Error),
                ElementsAre("[BaseDatabase::awake] _saveData[1] is empty; give every entry of the store's list a record, or "
                            "remove the entry."));
    EXPECT_EQ(store.startupError(), linesAt(LogLevel::Error).at(0));
    EXPECT_THAT(saveFiles(), ElementsAre());
}

// A file that exists but is not what the store writes: the load logs an error naming the file, its
// record keeps its values, the other records still load, nothing is reset, and the next save keeps the
// file aside as <file>.corrupt before it writes the new one.
TEST_F(DatabaseTest, ABadSaveFileIsKeptAsideAtTheNextSaveAndTheOthersStillLoad) {
    const std::string good = Tovik::SaveFileCodec::encode(R"({"aiFactor":4})");
    struct Case { const char* name; std::string bytes; const char* reason; };
    // The cases fail at different stages. Cutting three bytes takes the end byte and the last two
    // characters of the text, so the stated length is too long. Twenty bytes end inside the
    // 22-byte header. The three cases after that decode as a stream but hold text that is unusable
    // for the record.
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"truncated", good.substr(0, good.size() - 3), "runs past the end of the file"},
        {"header only", good.substr(0, 20), "file ends inside the string object id"},
        {"not JSON", Tovik::SaveFileCodec::encode("aiFactor=4"), "not one JSON object"},
        {"JSON array", Tovik::SaveFileCodec::encode("[4]"), "not one JSON object"},
        {"wrong member type", Tovik::SaveFileCodec::encode(R"({"aiFactor":"four"})"), "does not fit its record"},
        {"trailing bytes", good + "junk", "unexpected bytes after the end of the stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave("DataSO_0.sdata", R"({"landId":2,"version":100})");
        writeBytes("ConfigSO_1.sdata", c.bytes);
        writeSave("ConfigSO_2.sdata", R"({"aiFactor":7})");
        auto later = std::make_shared<ConfigSO>();
        // Puts back the starting values, since the previous case's load left 2 in landId.
        // Otherwise the check that DataSO still loads would pass on an old value.
        data->landId = 0;
        config->aiFactor = 2.5f;
        log.clear();

        Database& store = makeStore({data, config, later});

        std::vector<std::string> errors = linesAt(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], StartsWith("[BaseDatabase::loadGame] The save file '" + file("ConfigSO_1.sdata").string() + "'"));
        EXPECT_THAT(errors[0], HasSubstr(c.reason));
        EXPECT_THAT(errors[0], HasSubstr("the next save keeps the file as '" + file("ConfigSO_1.sdata.corrupt").string() + "'"));
        EXPECT_EQ(data->landId, 2);
        EXPECT_EQ(config->aiFactor, 2.5f);
        EXPECT_EQ(later->aiFactor, 7.0f);  // the record after the bad one still loads
        EXPECT_EQ(log.count("[DataSO::reset]"), 0);
        // The load leaves the bad file in place, byte for byte. It is moved only by the save that
        // is about to write in its place, so a game that ends before saving changes nothing.
        EXPECT_EQ(bytesOf("ConfigSO_1.sdata"), c.bytes);

        log.clear();
        store.saveGame();
        EXPECT_EQ(payloadOf("ConfigSO_1.sdata"), R"({"aiFactor":2.5})");
        EXPECT_EQ(bytesOf("ConfigSO_1.sdata.corrupt"), c.bytes);
        std::vector<std::string> warnings = linesAt(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], StartsWith("[BaseDatabase::saveGame] The save file '" + file("ConfigSO_1.sdata").string() +
                                            "' could not be decoded at the load"));
        EXPECT_THAT(warnings[0], HasSubstr("it is kept as '" + file("ConfigSO_1.sdata.corrupt").string() + "'"));
        // Kept once: the next save only replaces the new file.
        log.clear();
        store.saveGame();
        EXPECT_THAT(log.lines(), ElementsAre());
        EXPECT_EQ(bytesOf("ConfigSO_1.sdata.corrupt"), c.bytes);
        engine::destroyImmediate(store.gameObject());
        // Removed so that a .corrupt file seen in the next case can only come from that case.
        fs::remove(file("ConfigSO_1.sdata.corrupt"));
    }
}

TEST_F(DatabaseTest, AnEmptyProgressFileCountsAsNoVersionAndIsReplacedAtTheNextSave) {
    writeBytes("DataSO_0.sdata", "");
    data->landId = 6;
    Database& store = makeStore({data});
    EXPECT_EQ(log.count(LogLevel::Warning, "[Database::getPreviousVersionNumber] file.Length = 0 "), 1);
    // The version check and the load judge the empty file differently. For the check it has no
    // version, as on a first launch; for the load it is a file that exists and is bad. No reset
    // follows, so landId stays 6.
    EXPECT_EQ(log.count("[Database::versionCheck] First Installation."), 1);
    std::vector<std::string> errors = linesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("[BaseDatabase::loadGame] The save file '" + file("DataSO_0.sdata").string() + "'"));
    EXPECT_EQ(data->landId, 6);
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), "");

    store.saveGame();
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":6,)"));
}

TEST_F(DatabaseTest, ARecordThatCannotBeWrittenIsLoggedAndTheOthersAreStillWritten) {
    Database& store = makeStore({data, state, config});
    data->landId = 2;
    config->aiFactor = 3.0f;
    // A folder where the file should be: the rename over it fails.
    fs::remove(file("GameStateSO_1.sdata"));
    // A file cannot be renamed over a folder, so the temporary file gets written and only the last
    // step fails. The record sits in the middle of the list, which shows that the one before it
    // and the one after it are both saved.
    fs::create_directories(file("GameStateSO_1.sdata") / "inside");
    log.clear();

    store.saveGame();

    std::vector<std::string> warnings = linesAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], StartsWith("[BaseDatabase::saveGame] The save file '" + file("GameStateSO_1.sdata").string() +
                                        "' could not be written: cannot rename over"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":2,)"));
    EXPECT_EQ(payloadOf("ConfigSO_2.sdata"), R"({"aiFactor":3.0})");
    // No temporary file is left beside them.
    EXPECT_THAT(saveFiles(), ElementsAre("ConfigSO_2.sdata", "DataSO_0.sdata", "GameStateSO_1.sdata"));
}

TEST_F(DatabaseTest, WithoutASaveFolderEveryRecordIsLoggedAndNothingIsThrown) {
    Database& store = makeStore({data, state});
    fs::remove_all(dataDir / "savedata");
    // With a regular file under the folder's name, the folder cannot be created again, so every
    // record fails, and each gets its own warning instead of the first one ending the save.
    ASSERT_EQ(engine::writeFileAtomically(dataDir / "savedata", "a file, not a folder"), "");
    log.clear();

    EXPECT_NO_THROW(store.saveGame());

    std::vector<std::string> warnings = linesAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], StartsWith("[BaseDatabase::saveGame] The save file '" + file("DataSO_0.sdata").string() + "'"));
    EXPECT_THAT(warnings[1], StartsWith("[BaseDatabase::saveGame] The save file '" + file("GameStateSO_1.sdata").string() + "'"));
}

// A save that fails midway (here: the disk is "full") leaves the previous file whole.
TEST_F(DatabaseTest, AFailedSaveKeepsThePreviousFile) {
    Database& store = makeStore({data});
    const std::string before = bytesOf("DataSO_0.sdata");
    data->landId = 9;

    // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the store can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    rlimit small = previous;
    small.rlim_cur = 64;  // less than the file's 159 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    store.saveGame();
    // Put back before the checks: the limit holds for the whole process, and an ASSERT that
    // returned early would leave it in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    std::vector<std::string> warnings = linesAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("cannot write"));
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), before);
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

}  // namespace
}  // namespace persist_test
