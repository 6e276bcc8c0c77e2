/*
 * Gives the store typed access to the record at index 0 and reads the version out of the save
 * file. The accessors share one checked lookup, so a wrong setup throws instead of yielding a bad
 * reference. The file's version goes into a temporary record, so the live one is untouched.
 */
#include "game/data/Database.h"

#include "game/data/DataSO.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

DataSO& dataAtIndexZero(const std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>& records) {
    // An empty list, a null record and a record of another type all end as null here, and so in
    // the same throw.
    DataSO* data = records.empty() ? nullptr : dynamic_cast<DataSO*>(records.front().get());
    if (!data) throw std::runtime_error("[Database::getDatabaseSO] DataSO could not be found!");
    return *data;
}

}  // namespace

std::shared_ptr<Tovik::BaseScriptableObject> Database::getDatabaseSO() {
    dataAtIndexZero(saveData());
    return saveData().front();
}

int Database::getDBVersion() { return dataAtIndexZero(saveData()).version; }

void Database::setDBVersion(int version) { dataAtIndexZero(saveData()).version = version; }

std::vector<std::string> Database::requiredRecordTypes() const { return {std::string(DataSO::staticTypeName())}; }

int Database::getPreviousVersionNumber() {
    DataSO fresh;
    const std::filesystem::path path = saveFilePath(fresh, 0);
    using Status = SaveFileRead::Status;
    const SaveFileRead file = readSaveFile(path);
    // Must come before the next branch, which also takes Undecodable and would log an empty file
    // as an error.
    if (file.status == Status::Undecodable && file.size == 0) {
        engine::Log::warning("[Database::getPreviousVersionNumber] file.Length = 0 ");
    } else if (file.status == Status::Unreadable || file.status == Status::Undecodable) {
        // The codec's reasons name themselves ("[SaveFileCodec::decode] ..."); the reader's say what the file is.
        const std::string reason = file.reason.rfind('[', 0) == 0
                                       ? file.reason
                                       : "The save file '" + path.string() + "' " +
                                             (file.status == Status::Unreadable ? "could not be read: " : "cannot be decoded: ") +
                                             file.reason + ".";
        engine::Log::error("[Database::getPreviousVersionNumber] Error: " + reason);
    } else if (file.status == Status::Read) {
        try {
            engine::content::JsonSerializer::applyJsonText(fresh, file.payload);
        } catch (const std::exception& e) {
            engine::Log::error("[Database::getPreviousVersionNumber] Error: " + std::string(e.what()));
        }
    }
    // A status with no branch above logs nothing and leaves the fresh record's version at 0.
    return fresh["version"].as<int>();
}
