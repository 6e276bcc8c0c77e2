#include "game/data/Database.h"

#include "framework/persistence/SaveFileCodec.h"
#include "game/data/DataSO.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

DataSO& dataAtIndexZero(const std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>& records) {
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

int Database::getPreviousVersionNumber() {
    DataSO fresh;
    const std::filesystem::path path = saveFilePath(fresh, 0);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        try {
            std::string bytes;
            if (!engine::readWholeFile(path, bytes)) throw std::runtime_error("Could not open file '" + path.string() + "'.");
            if (bytes.empty()) {
                engine::Log::warning("[Database::getPreviousVersionNumber] file.Length = 0 ");
            } else {
                engine::content::JsonSerializer::applyJsonText(fresh, Tovik::SaveFileCodec::decodeObject(bytes));
            }
        } catch (const std::exception& e) {
            engine::Log::error("[Database::getPreviousVersionNumber] Error: " + std::string(e.what()));
        }
    }
    return fresh["version"].as<int>();
}
