// The version check at the store's creation and the migration of older save files.
#include "tests/game/data/DatabaseTestSupport.h"

#include "framework/persistence/BaseMigration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace persist_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using nlohmann::ordered_json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Which step saw which file, in order.
std::vector<std::string> g_steps;

// Renames one member of the saved object, keeping its place.
std::string renamed(const std::string& json, const std::string& from, const std::string& to) {
    // ordered_json keeps members in the order they were added, so a renamed one stays in its
    // place: {"level":3,"continent":1} becomes {"stage":3,"continent":1}. Without a member called
    // from, the text keeps its content. Starting out as an object makes {} come back as {} and not
    // as null. Text that is not JSON makes parse throw.
    ordered_json in = ordered_json::parse(json), out = ordered_json::object();
    for (auto& [key, value] : in.items()) out[key == from ? to : key] = value;
    return out.dump();
}

// 101 called the land "stage" where 100 said "level"; 102 named it "landId".
class V101 : public Tovik::BaseMigration {
    BL_COMPONENT(V101)
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        g_steps.push_back("V101 " + fileName);
        return renamed(json, "level", "stage");
    }
};
// Looks for the name that V101 writes. Run before V101 it would find no "stage" and change
// nothing, and the land would end up as "stage", which no field reads; so the loaded landId also
// proves the order.
class V102 : public Tovik::BaseMigration {
    BL_COMPONENT(V102)
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        g_steps.push_back("V102 " + fileName);
        return renamed(json, "stage", "landId");
    }
};
// Returns the text unchanged; its use is the entry in g_steps, which would show that a step no
// newer than the saved version had been run.
class V100 : public Tovik::BaseMigration {
    BL_COMPONENT(V100)
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        g_steps.push_back("V100 " + fileName);
        return json;
    }
};
// Fails in both ways a step can: it throws for one record and returns unusable text for another.
// Any other record passes through unchanged, so one pass covers success and both failures.
class V103 : public Tovik::BaseMigration {
    BL_COMPONENT(V103)
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        if (fileName == "ConfigSO") throw std::runtime_error("V103 cannot migrate ConfigSO");
        if (fileName == "GameStateSO") return "not json";
        return json;
    }
};

class DatabaseMigrationTest : public StoreTest {
protected:
    // The list is global and outlives a test. A new fixture is built for each test, so each starts
    // with no steps recorded.
    DatabaseMigrationTest() { g_steps.clear(); }

    // Adds the steps to the template in the order of the type arguments, which lets a test list
    // them out of number order. The holder stays inactive until _versionPrefab is set, so the
    // manager comes up with its steps already in place. The template has to outlive this call,
    // since the manager keeps only a reference to it.
    template <class... Steps> Tovik::DBMigrationManager& migrationsWith() {
        GameObject& versions = GameObject::createTemplate("Versions");
        (versions.addComponent<Steps>(), ...);
        GameObject& holder = GameObject::create("Migrations");
        holder.setActive(false);
        auto& manager = holder.addComponent<Tovik::DBMigrationManager>();
        engine::content::FieldIndexer(manager).set("_versionPrefab", engine::Ref<GameObject>(versions));
        holder.setActive(true);
        return manager;
    }
};

TEST_F(DatabaseMigrationTest, VersionCheckComparesTheSavedVersionWithTheBuilds) {
    data->version = 101500;
    Database& store = makeStore({data});
    // "no file" and "empty file" both have empty bytes; the loop tells them apart by name and
    // writes no file for the first. Only a saved version above zero and below the build's asks for
    // an update.
    struct Case { const char* name; std::string bytes; bool needed; std::vector<std::string> lines; };
    // The line prints the build's number and not the saved one, which is why the same and the
    // newer save share it. The major is 101500 without its last three digits.
    const std::string sameLine = "[Database::versionCheck] Version: '101500' Version(Major 3 Digits): '101'";
    const std::vector<Case> cases = {
        {"no file", "", false, {"[Database::versionCheck] First Installation."}},
        {"older", Tovik::SaveFileCodec::encode(R"({"version":100200})"), true,
         {"[Database::versionCheck] UPDATE NEEDED! From Version 'v100200' To Version: 'v101500' "}},
        {"same", Tovik::SaveFileCodec::encode(R"({"version":101500})"), false, {sameLine}},
        {"newer", Tovik::SaveFileCodec::encode(R"({"version":102000})"), false, {sameLine}},
        {"zero", Tovik::SaveFileCodec::encode(R"({"version":0})"), false, {"[Database::versionCheck] First Installation."}},
        {"no version member", Tovik::SaveFileCodec::encode(R"({"landId":3})"), false,
         {"[Database::versionCheck] First Installation."}},
        {"empty file", "", false,
         {"[Database::getPreviousVersionNumber] file.Length = 0 ", "[Database::versionCheck] First Installation."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file("DataSO_0.sdata"));
        if (std::string(c.name) != "no file") writeBytes("DataSO_0.sdata", c.bytes);
        log.clear();
        EXPECT_EQ(store.versionCheck(), c.needed);
        EXPECT_EQ(log.texts(), c.lines);
    }

    // The bytes decode to an array and not to an object. The check logs the decoder's error, goes
    // on as if no version had been saved and does not throw.
    writeBytes("DataSO_0.sdata", Tovik::SaveFileCodec::encode("[100200]"));
    log.clear();
    EXPECT_FALSE(store.versionCheck());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_THAT(log.lines()[0].text, StartsWith("[Database::getPreviousVersionNumber] Error: [SaveFileCodec::decode]"));
    EXPECT_EQ(log.lines()[1].text, "[Database::versionCheck] First Installation.");
    EXPECT_EQ(data->version, 101500);  // the check reads a fresh record, never the shared one
}

TEST_F(DatabaseMigrationTest, AnOlderSaveRunsTheNewerStepsInNumberOrderThenLoadsAndSavesWithTheBuildVersion) {
    writeSave("DataSO_0.sdata", R"({"level":3,"continent":1,"version":100})");
    writeSave("GameStateSO_1.sdata", "{}");
    data->version = 102;
    // The steps are added out of order on purpose. With 100 saved and 102 in the build, V101 and
    // V102 must run in that order and V100 must not. Each file goes through both steps before the
    // next file starts, under its record's name without index or extension.
    auto& migrations = migrationsWith<V102, V100, V101>();
    log.clear();

    makeStore({data, state}, &migrations);

    EXPECT_THAT(g_steps, ElementsAre("V101 DataSO", "V102 DataSO", "V101 GameStateSO", "V102 GameStateSO"));
    EXPECT_EQ(data->landId, 3);
    EXPECT_EQ(data->continent, 1);
    // The migrated text still says 100, as the expected log shows, so loading it alone would leave
    // 100 in the record. The build's 102 is put in after the load, and the save then writes it.
    EXPECT_EQ(data->version, 102);
    EXPECT_EQ(payloadOf("DataSO_0.sdata"),
              R"({"landId":3,"continent":1,"version":102,"firstLaunchTime":0,"initialPlayTime":0,"disableAds":false,)"
              R"("disableHaptic":false,"sound":true})");
    const std::string dataPath = file("DataSO_0.sdata").string(), statePath = file("GameStateSO_1.sdata").string();
    EXPECT_THAT(log.texts(),
                ElementsAre("[Database::versionCheck] UPDATE NEEDED! From Version 'v100' To Version: 'v102' ",
                            "[Database::migrateDB] Migration started.",
                            "[Database::migrateDB] persistent data path: " + dataPath,
                            R"([DBMigrationManager::migrate] Original Data: '{"level":3,"continent":1,"version":100}')",
                            R"([DBMigrationManager::migrate] Migrated to Version: 'V101' Filename: 'DataSO' Json: {"stage":3,"continent":1,"version":100})",
                            R"([DBMigrationManager::migrate] Migrated to Version: 'V102' Filename: 'DataSO' Json: {"landId":3,"continent":1,"version":100})",
                            "[Database::migrateDB] persistent data path: " + statePath,
                            "[DBMigrationManager::migrate] Original Data: '{}'",
                            "[DBMigrationManager::migrate] Migrated to Version: 'V101' Filename: 'GameStateSO' Json: {}",
                            "[DBMigrationManager::migrate] Migrated to Version: 'V102' Filename: 'GameStateSO' Json: {}",
                            "[DBMigrationManager::release] Released.",
                            "[Database::migrateDB] Total 2 files are updated!",
                            "[Database::Awake] Database is working on Device Mode."));
    // The template's copy goes at the end of the frame; the template stays.
    frames(1);
    EXPECT_TRUE(engine::findObjectsOfType<V101>().empty());
    EXPECT_EQ(migrations.versionPrefab()->getComponents<Tovik::BaseMigration>().size(), 3u);
}

TEST_F(DatabaseMigrationTest, AFileThatCannotBeMigratedIsSkippedAndTheOthersGoOn) {
    writeSave("DataSO_0.sdata", R"({"landId":2,"version":100})");
    writeSave("ConfigSO_1.sdata", R"({"aiFactor":4})");
    const std::string stateBytes = Tovik::SaveFileCodec::encode(R"({"kept":true})");
    writeBytes("GameStateSO_2.sdata", stateBytes);
    data->version = 104;
    auto& migrations = migrationsWith<V103>();
    log.clear();

    // Each index meets a different end: DataSO at 0 passes, ConfigSO at 1 makes the step throw,
    // GameStateSO at 2 gets back text that is not JSON, and the second ConfigSO at 3 has no file.
    makeStore({data, config, state, std::make_shared<ConfigSO>()}, &migrations);

    std::vector<std::string> errors = linesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "[Database::migrateDB] Error: V103 cannot migrate ConfigSO");
    EXPECT_THAT(errors[1], StartsWith("[Database::migrateDB] Error: The migration of 'GameStateSO' gave a text that is not one JSON object"));
    EXPECT_EQ(errors[2], "[Database::migrateDB] Error: Could not open file '" + file("ConfigSO_3.sdata").string() + "'.");
    // The unmigrated files still load; every record is then saved with the build version.
    EXPECT_EQ(config->aiFactor, 4.0f);
    EXPECT_EQ(data->landId, 2);
    EXPECT_EQ(data->version, 104);
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), HasSubstr(R"("version":104)"));
    // The total is the number of records in the list, so the three that were skipped are counted
    // too. The save that ends the pass is also what creates the ConfigSO_3 file.
    EXPECT_EQ(log.count("[Database::migrateDB] Total 4 files are updated!"), 1);
    EXPECT_THAT(saveFiles(), ElementsAre("ConfigSO_1.sdata", "ConfigSO_3.sdata", "DataSO_0.sdata", "GameStateSO_2.sdata"));
}

TEST_F(DatabaseMigrationTest, ANewerBuildOfTheSameMajorReencodesTheFilesUnchanged) {
    writeSave("DataSO_0.sdata", R"({"landId":1,"continent":2,"version":100})");
    // 100900 is larger than the saved 100, so the check asks for an update, yet V100 is not newer
    // than 100 and no step runs. The file still goes through the pass: its text is logged as
    // original data and it is saved with the new version.
    data->version = 100900;
    auto& migrations = migrationsWith<V100>();
    log.clear();

    makeStore({data}, &migrations);

    EXPECT_EQ(log.count("[Database::versionCheck] UPDATE NEEDED! From Version 'v100' To Version: 'v100900' "), 1);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(log.count(R"([DBMigrationManager::migrate] Original Data: '{"landId":1,"continent":2,"version":100}')"), 1);
    EXPECT_EQ(data->landId, 1);
    EXPECT_EQ(data->continent, 2);
    EXPECT_EQ(data->version, 100900);
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":1,"continent":2,"version":100900,)"));
}

TEST_F(DatabaseMigrationTest, ASaveFromANewerBuildIsLeftAsItIs) {
    writeSave("DataSO_0.sdata", R"({"landId":1,"version":250})");
    data->version = 100;
    auto& migrations = migrationsWith<V101>();
    log.clear();

    makeStore({data}, &migrations);

    // The line shows the build's 100, whose major comes out as 0 because nothing is left without
    // the last three digits. The saved 250 is higher, so the migration does not start.
    EXPECT_EQ(log.count("[Database::versionCheck] Version: '100' Version(Major 3 Digits): '0'"), 1);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(data->version, 250);  // loaded as saved
    EXPECT_EQ(data->landId, 1);
}

TEST_F(DatabaseMigrationTest, WithoutTheSaveFolderNothingIsMigrated) {
    auto& migrations = migrationsWith<V101>();
    data->version = 102;
    // This first launch creates the folder and a save, so the folder has to be removed afterwards.
    // The log is cleared because the creation has already logged a reset of its own, and the count
    // below must be that of migrateDB alone.
    Database& store = makeStore({data}, &migrations);
    fs::remove_all(dataDir / "savedata");
    log.clear();

    store.migrateDB();

    EXPECT_EQ(log.count("[Database::migrateDB] There is no such a directory at " + (dataDir / "savedata").string() + "/"), 1);
    EXPECT_TRUE(g_steps.empty());
    // The pass ends like any migration: a load (no file: first-run values) and a save.
    EXPECT_EQ(log.count("[DataSO::reset]"), 1);
    EXPECT_EQ(log.count("[Database::migrateDB] Total 1 files are updated!"), 1);
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// The way the game meets it: the store and the migration manager come up with a loaded scene.
TEST_F(DatabaseMigrationTest, AStoreInALoadedSceneMigratesAtItsCreation) {
    writeSave("DataSO_0.sdata", R"({"level":4,"version":100})");
    data->version = 102;
    GameObject& versions = GameObject::createTemplate("Versions");
    versions.addComponent<V102>();
    // V102 goes in before V101 here as well, so the order in g_steps comes from the numbers and
    // not from the template.
    versions.addComponent<V101>();
    world->setBuildList({{"Game", [&](engine::Scene) {
                              GameObject& holder = GameObject::create("Managers");
                              auto& migrations = holder.addComponent<Tovik::DBMigrationManager>();
                              engine::content::FieldIndexer(migrations).set("_versionPrefab", engine::Ref<GameObject>(versions));
                              auto& store = holder.addComponent<Database>();
                              // The fields are set after addComponent, on a holder that is active.
                              // The test therefore relies on the store coming up only once this
                              // function has filled them in; a store that came up inside
                              // addComponent would find an empty list and log a start-up error.
                              engine::content::FieldIndexer settings(store);
                              settings.set<Records>("_saveData", Records{data});
                              settings.set<engine::Ref<Tovik::DBMigrationManager>>("_migrationManager", &migrations);
                          }}});
    log.clear();
    world->loadScene(0);

    EXPECT_THAT(linesAt(LogLevel::Error), ElementsAre());
    EXPECT_THAT(g_steps, ElementsAre("V101 DataSO", "V102 DataSO"));
    EXPECT_EQ(data->landId, 4);
    EXPECT_EQ(data->version, 102);
    frames(1);
    EXPECT_TRUE(engine::findObjectsOfType<V101>().empty());
}

}  // namespace
}  // namespace persist_test
