// A save from an older build, the way the game meets it: the input is the saved text of every record
// of the store (the progress record DataSO and GameStateSO), and the store is created with the game's
// version template (content/templates/Versions.json), so BaseDatabase::awake runs versionCheck, then
// migrateDB (DBMigrationManager and the BaseMigration steps) when the saved "version" is older than
// the shipped one, then the load.
//
// The game's template holds no step yet, so two steps of this target's own join it, numbered above
// every major so that they always run: one reshapes the progress record the way the migration recipe
// does (a renamed member, a number read with BaseMigration::toDouble), one passes the text on. The
// game's steps, once it has them, run before these.
//
// Promises checked besides the sanitizers': every error the store logs carries a [Class::method]
// prefix (no library exception escapes bare); after a migration every file decodes; and a second
// store on what the first left loads the same records without migrating again.
#include "fuzz/support/FuzzSupport.h"

#include "framework/persistence/BaseMigration.h"
#include "framework/persistence/DBMigrationManager.h"
#include "framework/persistence/SaveFileCodec.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/GameStateSO.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/FieldIndexer.h"
#include "engine/content/JsonSerializer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>;
using engine::content::JsonSerializer;

// Saves before it called the land "level"; the version may have been written as text.
class V1000 : public Tovik::BaseMigration {
    BL_COMPONENT(V1000)
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        if (fileName != "DataSO") return json;
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(json);
        if (!record.is_object()) return json;
        if (record.contains("level")) {
            if (!record.contains("landId")) record["landId"] = record["level"];
            record.erase("level");
        }
        if (auto version = record.find("version"); version != record.end() && version->is_string())
            *version = toDouble(*version);
        return record.dump();
    }
};

class V1001 : public Tovik::BaseMigration {
    BL_COMPONENT(V1001)
public:
    std::string migration(const std::string& json, const std::string&) override { return json; }
};

DataSO g_shippedData;  // the progress record as the build ships it, the build's version included

fs::path saveFolder() { return engine::DataDirectory::path() / "savedata"; }

// The store as the game scene makes it: settings first, then creation.
Database& makeStore(const Records& records, Tovik::DBMigrationManager& migrations) {
    engine::GameObject& holder = engine::GameObject::create("Database");
    holder.setActive(false);
    auto& store = holder.addComponent<Database>();
    engine::content::FieldIndexer settings(store);
    settings.set<Records>("_saveData", records);
    settings.set<engine::Ref<Tovik::DBMigrationManager>>("_migrationManager", &migrations);
    holder.setActive(true);
    return store;
}

Tovik::DBMigrationManager& makeMigrations(engine::GameObject& versions) {
    engine::GameObject& holder = engine::GameObject::create("Migrations");
    holder.setActive(false);
    auto& manager = holder.addComponent<Tovik::DBMigrationManager>();
    engine::content::FieldIndexer(manager).set("_versionPrefab", engine::Ref<engine::GameObject>(versions));
    holder.setActive(true);
    return manager;
}

std::string recordsText(const Records& records) {
    std::string out;
    for (const auto& r : records) out += JsonSerializer::toJsonText(static_cast<const engine::Asset&>(*r)) + "\n";
    return out;
}

// Every error line carries its [Class::method] prefix; a library's own exception would not.
void checkErrors(const engine::LogCapture& log) {
    for (const engine::LogLine& line : log.lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        if (!line.text.starts_with("[") || line.text.starts_with("[json.exception"))
            fuzz::fault("an error without its [Class::method] prefix: " + line.text, &log);
    }
}

bool logged(const engine::LogCapture& log, std::string_view start) {
    for (const engine::LogLine& line : log.lines())
        if (line.text.starts_with(start)) return true;
    return false;
}

// After a migration the store has written every file: the reader must take each.
void checkFilesDecode(const engine::LogCapture& log) {
    for (const auto& entry : fs::directory_iterator(saveFolder())) {
        std::string bytes;
        if (!engine::readWholeFile(entry.path(), bytes)) fuzz::fault("a save file cannot be read back", &log);
        try {
            Tovik::SaveFileCodec::decodeObject(bytes);
        } catch (const std::exception& e) {
            fuzz::fault("the migration left a file the reader refuses: " + std::string(e.what()), &log);
        }
    }
}

Records freshRecords() { return {std::make_shared<DataSO>(g_shippedData), std::make_shared<GameStateSO>()}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initProcess();
    engine::DataDirectory::setOverride(fuzz::scratchDirectory() / "data");
    engine::content::ContentLoader content(fuzz::contentDirectory());
    g_shippedData = *content.loadAsset<DataSO>("data/DataSO.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    std::error_code ec;
    fs::remove_all(saveFolder(), ec);
    fs::create_directories(saveFolder());
    for (const char* name : {"DataSO_0.sdata", "GameStateSO_1.sdata"})
        if (!engine::writeFileAtomically(saveFolder() / name, Tovik::SaveFileCodec::encode(text)).empty())
            fuzz::fault("cannot write the save file into the scratch folder");

    // The store at the game's start, then, when it wrote the files, once more on what it left: the same
    // records, and no second migration. (A store that wrote nothing leaves the input as it was, and a
    // second one would only repeat the first.) One world at a time, each with its own loader: templates
    // are built once per world.
    bool saved = false;
    std::string first;
    for (int pass = 0; pass < 2; ++pass) {
        fuzz::Run run;
        engine::content::ContentLoader content(fuzz::contentDirectory());
        engine::GameObject& versions = content.loadTemplate("templates/Versions.json");
        versions.addComponent<V1001>();
        versions.addComponent<V1000>();
        const Records records = freshRecords();
        makeStore(records, makeMigrations(versions));
        checkErrors(run.log());
        const std::string loaded = recordsText(records);
        if (pass == 0) {
            saved = logged(run.log(), "[Database::migrateDB] Total ");
            if (saved) checkFilesDecode(run.log());
            if (!saved && !logged(run.log(), "[DataSO::reset]")) break;
            first = loaded;
            continue;
        }
        if (saved && logged(run.log(), "[Database::migrateDB] Migration started."))
            fuzz::fault("a migrated save is migrated again", &run.log());
        if (loaded != first) fuzz::fault("the second store loads other records:\n" + first + "->\n" + loaded, &run.log());
    }
    return 0;
}
