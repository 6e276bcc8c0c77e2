/*
 * Gives a save-data test its own temporary data directory, three records it can alter, and a
 * Database started on whichever records it passes in. A test can plant files in the "savedata"
 * folder before it calls makeStore, then read back the bytes, the decoded payload, the file names
 * and the log lines. The directory override is set when the fixture is built and cleared when it
 * ends, so planted and saved files stay apart from other tests.
 */
#pragma once
// A headless world with its own data directory, the game's records as the build ships them, and a
// store made the way a scene makes it: settings first, then creation.
#include "framework/persistence/DBMigrationManager.h"
#include "framework/persistence/RegisterPersistenceTypes.h"
#include "framework/persistence/SaveFileCodec.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/GameStateSO.h"
#include "game/data/RegisterDataTypes.h"

#include "engine/content/FieldIndexer.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"
#include "tests/support/WorldFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace persist_test {

namespace fs = std::filesystem;
using Records = std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>;

class StoreTest : public testing_support::WorldTest {
protected:
    StoreTest() {
        std::string pattern = (fs::temp_directory_path() / "borderline-store-XXXXXX").string();
        // mkdtemp swaps the six X's for a unique suffix inside the string's own buffer, so the
        // pattern must be a writable string.
        dataDir = mkdtemp(pattern.data());
        engine::DataDirectory::setOverride(dataDir);
        registerDataTypes();
        Tovik::registerPersistenceTypes();
        data->version = 100;  // the asset's editor values
        data->sound = true;
        config->aiFactor = 2.5f;
    }
    ~StoreTest() override {
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    // The holder stays inactive while the two fields are set by name, and is activated last so
    // that the component starts with them in place. The component belongs to the holder, so the
    // caller gets a reference and frees nothing.
    Database& makeStore(const Records& records, Tovik::DBMigrationManager* migrations = nullptr) {
        engine::GameObject& holder = engine::GameObject::create("Database");
        holder.setActive(false);
        auto& store = holder.addComponent<Database>();
        engine::content::FieldIndexer settings(store);
        settings.set<Records>("_saveData", records);
        settings.set<engine::Ref<Tovik::DBMigrationManager>>("_migrationManager", migrations);
        holder.setActive(true);
        return store;
    }

    fs::path file(const std::string& name) const { return dataDir / "savedata" / name; }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        fs::create_directories(dataDir / "savedata");
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_EQ(engine::writeFileAtomically(file(name), bytes), "");
    }
    void writeSave(const std::string& name, const std::string& payload) const {
        writeBytes(name, Tovik::SaveFileCodec::encode(payload));
    }
    // EXPECT is used because ASSERT cannot return from a function that yields a value; a failed
    // read is recorded and the string is still returned.
    std::string bytesOf(const std::string& name) const {
        std::string bytes;
        EXPECT_TRUE(engine::readWholeFile(file(name), bytes)) << name;
        return bytes;
    }
    std::string payloadOf(const std::string& name) const { return Tovik::SaveFileCodec::decode(bytesOf(name)); }
    std::vector<std::string> saveFiles() const {
        std::vector<std::string> out;
        // Iterating a missing directory would throw, so no folder counts as no saves.
        if (!fs::exists(dataDir / "savedata")) return out;
        for (const auto& e : fs::directory_iterator(dataDir / "savedata")) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets a test compare against a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> linesAt(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }

    fs::path dataDir;
    std::shared_ptr<DataSO> data = std::make_shared<DataSO>();
    std::shared_ptr<ConfigSO> config = std::make_shared<ConfigSO>();
    std::shared_ptr<GameStateSO> state = std::make_shared<GameStateSO>();
};

}  // namespace persist_test
