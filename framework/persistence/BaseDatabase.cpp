#include "framework/persistence/BaseDatabase.h"

#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace Tovik {
namespace {

namespace fs = std::filesystem;

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The payload text of one save file; throws naming the file and what is wrong with it.
std::string readSaveText(const fs::path& path) {
    std::string bytes;
    if (!engine::readWholeFile(path, bytes)) throw std::runtime_error("Could not open file '" + path.string() + "'.");
    try {
        return SaveFileCodec::decodeObject(bytes);
    } catch (const SaveFileDecodeError& e) {
        throw SaveFileDecodeError("The save file '" + path.string() + "' cannot be decoded: " + e.what());
    }
}

// Applies one save file to its record; throws naming the file.
void loadSaveFile(BaseScriptableObject& record, const fs::path& path) {
    std::string text = readSaveText(path);
    try {
        // As an Asset: the record's own registered type, not the field-less base.
        engine::content::JsonSerializer::applyJsonText(static_cast<engine::Asset&>(record), text);
    } catch (const std::exception& e) {
        throw SaveFileDecodeError("The save file '" + path.string() + "' does not fit its record: " + e.what());
    }
}

}  // namespace

fs::path BaseDatabase::saveDirectory() { return fs::path(engine::DataDirectory::path().string() + "/savedata/"); }

fs::path BaseDatabase::saveFilePath(const BaseScriptableObject& record, int index) {
    return fs::path(saveDirectory().string() + record.fullTypeName() + "_" + std::to_string(index) + ".sdata");
}

void BaseDatabase::awake() {
    if (versionCheck()) migrateDB();
    engine::Log::info("[Database::Awake] Database is working on Device Mode.");
    loadGame();
}

void BaseDatabase::checkRecords(const char* method) const {
    for (std::size_t i = 0; i < _saveData.size(); ++i)
        if (!_saveData[i])
            throw std::logic_error(std::string("[BaseDatabase::") + method + "] _saveData[" + std::to_string(i) +
                                   "] is empty; give every entry of the store's list a record, or remove the entry.");
}

void BaseDatabase::loadGame() {
    checkRecords("loadGame");
    int filesRead = 0;
    for (std::size_t i = 0; i < _saveData.size(); ++i) {
        BaseScriptableObject& record = *_saveData[i];
        const fs::path path = saveFilePath(record, static_cast<int>(i));
        if (!fileExists(path)) continue;
        // A bad file stops the load here; it stays on disk until the next save replaces it.
        try {
            loadSaveFile(record, path);
        } catch (const std::exception& e) {
            throw SaveFileDecodeError("[BaseDatabase::loadGame] " + std::string(e.what()) +
                                      " The load stops here; the next save replaces the file.");
        }
        ++filesRead;
    }
    if (filesRead == 0) reset();
}

void BaseDatabase::saveGame() {
    checkRecords("saveGame");
    for (std::size_t i = 0; i < _saveData.size(); ++i) {
        const BaseScriptableObject& record = *_saveData[i];
        const fs::path path = saveFilePath(record, static_cast<int>(i));
        std::string reason;
        try {
            const std::string payload = engine::content::JsonSerializer::toJsonText(static_cast<const engine::Asset&>(record));
            reason = engine::writeFileAtomically(path, SaveFileCodec::encode(payload));
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (!reason.empty())
            engine::Log::warning("[BaseDatabase::saveGame] The save file '" + path.string() + "' could not be written: " + reason);
    }
}

void BaseDatabase::reset() {
    checkRecords("reset");
    for (const auto& record : _saveData) record->reset();
    saveGame();
}

bool BaseDatabase::versionCheck() {
    const int previous = getPreviousVersionNumber();
    if (previous <= 0) {
        engine::Log::info("[Database::versionCheck] First Installation.");
        return false;
    }
    const int build = getDBVersion();
    if (previous < build) {
        engine::Log::info("[Database::versionCheck] UPDATE NEEDED! From Version 'v" + std::to_string(previous) +
                          "' To Version: 'v" + std::to_string(build) + "' ");
        return true;
    }
    engine::Log::info("[Database::versionCheck] Version: '" + std::to_string(build) + "' Version(Major 3 Digits): '" +
                      std::to_string(build / 1000) + "'");
    return false;
}

void BaseDatabase::migrateDB() {
    engine::Log::info("[Database::migrateDB] Migration started.");
    const int previous = getPreviousVersionNumber();
    const int build = getDBVersion();
    DBMigrationManager* manager = _migrationManager.get();
    if (!manager)
        throw std::logic_error("[Database::migrateDB] The store has no migration manager (_migrationManager); give it the "
                               "scene's DBMigrationManager.");
    checkRecords("migrateDB");
    manager->initialize(previous);
    for (std::size_t i = 0; i < _saveData.size(); ++i) {
        const BaseScriptableObject& record = *_saveData[i];
        const fs::path directory = saveDirectory();
        const fs::path path = saveFilePath(record, static_cast<int>(i));
        engine::Log::info("[Database::migrateDB] persistent data path: " + path.string());
        try {
            if (fileExists(directory)) {
                const std::string typeName = record.fullTypeName();
                std::string migrated = manager->migrate(readSaveText(path), typeName);
                // What the strict reader would refuse is never written: the old file stays instead.
                if (!SaveFileCodec::isJsonObject(migrated))
                    throw std::runtime_error("The migration of '" + typeName + "' gave a text that is not one JSON object; '" +
                                             path.string() + "' is left as it was.");
                std::string reason = engine::writeFileAtomically(path, SaveFileCodec::encode(migrated));
                if (!reason.empty()) throw std::runtime_error(reason);
            } else {
                engine::Log::info("[Database::migrateDB] There is no such a directory at " + directory.string());
            }
        } catch (const std::exception& e) {
            engine::Log::error("[Database::migrateDB] Error: " + std::string(e.what()));
        }
    }
    manager->release();
    loadGame();
    setDBVersion(build);
    saveGame();
    engine::Log::info("[Database::migrateDB] Total " + std::to_string(_saveData.size()) + " files are updated!");
}

}  // namespace Tovik
