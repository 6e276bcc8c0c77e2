/*
 * Keeps each record of the list in a save file of its own, as JSON text encoded by SaveFileCodec
 * and written atomically. awake() checks the setup, migrates the files when the stored version is
 * older, then loads them. loadGame notes in _slots how each file fared, and saveGame asks
 * mayReplace, which reads those notes, before it writes over a file. A setup error found in
 * awake() stays in _startupError and makes both loading and saving refuse.
 */
#include "framework/persistence/BaseDatabase.h"

#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Tovik {
namespace {

namespace fs = std::filesystem;
using Status = BaseDatabase::SaveFileRead::Status;

// The error_code form does not throw; a path that cannot be examined counts as absent.
bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Whether anything at all (a file, a folder, a dangling link) has that name.
bool nameTaken(const fs::path& path) {
    // symlink_status looks at the link itself, where exists() would follow it and report a
    // dangling link as absent.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The text as a sentence: a full stop at its end, once.
std::string sentence(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

// Appends to the whole name and does not swap the extension: "X_0.sdata" becomes
// "X_0.sdata.corrupt".
fs::path asidePath(const fs::path& path) {
    fs::path aside = path;
    aside += ".corrupt";
    return aside;
}

}  // namespace

// The closing slash matters: saveFilePath joins the file name on as plain text.
fs::path BaseDatabase::saveDirectory() { return fs::path(engine::DataDirectory::path().string() + "/savedata/"); }

// The name holds the type and the list position, so two records of one type get separate files,
// such as X_0.sdata and X_3.sdata. Moving a record within the list changes its name, and its
// earlier file is then no longer found.
fs::path BaseDatabase::saveFilePath(const BaseScriptableObject& record, int index) {
    return fs::path(saveDirectory().string() + record.fullTypeName() + "_" + std::to_string(index) + ".sdata");
}

BaseDatabase::SaveFileRead BaseDatabase::readSaveFile(const fs::path& path) {
    SaveFileRead out;
    std::string bytes;
    const engine::FileReadResult file = engine::readRegularFile(path, bytes, kMaxSaveFileBytes);
    out.size = file.size;
    switch (file.status) {
        case engine::FileReadStatus::Ok: break;
        case engine::FileReadStatus::Missing: out.status = Status::Absent; return out;
        case engine::FileReadStatus::NotRegular:
        case engine::FileReadStatus::Failed:
            // Kept apart from Undecodable because the content was not seen and may be sound;
            // mayReplace refuses to write over such a file while it is there.
            out.status = Status::Unreadable;
            out.reason = file.reason;
            return out;
        case engine::FileReadStatus::TooLarge:
            // Counts as undecodable, so the next save may move the file aside and write a new one.
            out.status = Status::Undecodable;
            out.reason = file.reason + ", which no save comes near";
            return out;
    }
    try {
        out.payload = SaveFileCodec::decodeObject(bytes);
        out.status = Status::Read;
    } catch (const SaveFileDecodeError& e) {
        out.status = Status::Undecodable;
        out.reason = e.what();
    }
    return out;
}

void BaseDatabase::awake() {
    _startupError = setupProblem();
    if (!_startupError.empty()) {
        engine::Log::error(_startupError);
        return;
    }
    // Migration rewrites the files on disk and so must precede the load. migrateDB also loads and
    // saves by itself; the load below then reads those files once more.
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

std::string BaseDatabase::setupProblem() const {
    // Turns the exception into a text that awake() can log and keep. Passing this check also means
    // that the entries dereferenced further down are not null.
    try {
        checkRecords("awake");
    } catch (const std::logic_error& e) {
        return e.what();
    }
    const std::vector<std::string> required = requiredRecordTypes();
    // The required types are matched by position from index 0; entries beyond them are accepted
    // whatever their type.
    for (std::size_t i = 0; i < required.size(); ++i) {
        const std::string slot = "_saveData[" + std::to_string(i) + "]";
        const std::string fix = "; put the " + required[i] + " asset at index " + std::to_string(i) +
                                " of the store's _saveData. Nothing is loaded or saved.";
        if (i >= _saveData.size())
            return "[BaseDatabase::awake] " + slot + " is missing: the store's list has " + std::to_string(_saveData.size()) +
                   " entries, and the store needs a " + required[i] + " there" + fix;
        const std::string found = _saveData[i]->fullTypeName();
        if (found != required[i])
            return "[BaseDatabase::awake] " + slot + " holds a " + found + ", but the store needs a " + required[i] + " there" + fix;
    }
    return {};
}

void BaseDatabase::loadGame() {
    if (!_startupError.empty()) {
        engine::Log::error("[BaseDatabase::loadGame] Nothing is loaded: the store did not start. " + _startupError);
        return;
    }
    checkRecords("loadGame");
    // Drops what an earlier load noted; a record without a file keeps this fresh slot.
    _slots.assign(_saveData.size(), Slot{});
    bool anyFile = false;
    for (std::size_t i = 0; i < _saveData.size(); ++i) {
        BaseScriptableObject& record = *_saveData[i];
        const fs::path path = saveFilePath(record, static_cast<int>(i));
        SaveFileRead file = readSaveFile(path);
        if (file.status == Status::Absent) continue;
        // Files that turn out unreadable or undecodable count too: a single one prevents the reset
        // below, so damaged progress is not mistaken for a new game.
        anyFile = true;
        std::string headline;
        if (file.status == Status::Read) {
            try {
                // As an Asset: the record's own registered type, not the field-less base. All or nothing.
                engine::content::JsonSerializer::applyJsonText(static_cast<engine::Asset&>(record), file.payload);
                _slots[i].status = Status::Read;
                continue;
            } catch (const std::exception& e) {
                // The text decoded but the record refused it. Treated like an undecodable file, it
                // is moved aside by the next save and not overwritten.
                file.status = Status::Undecodable;
                file.reason = e.what();
                headline = "does not fit its record: ";
            }
        }
        _slots[i] = Slot{file.status, file.reason};
        const std::string name = "The save file '" + path.string() + "' ";
        const std::string keeps = " " + record.fullTypeName() + " keeps its current values";
        if (file.status == Status::Unreadable) {
            engine::Log::error("[BaseDatabase::loadGame] " + name + "could not be read: " + sentence(file.reason) + keeps +
                               ", and no save replaces the file while it is there, as it may hold progress; make it readable "
                               "and start the game again, or move it away to save afresh.");
        } else {
            if (headline.empty()) headline = "cannot be decoded: ";
            engine::Log::error("[BaseDatabase::loadGame] " + name + headline + sentence(file.reason) + keeps +
                               "; the next save keeps the file as '" + asidePath(path).string() + "' and writes a new one.");
        }
    }
    // Only when no record has a file are the starting values set and written. If just some files
    // are missing, those records keep their current values.
    if (!anyFile) reset();
}

bool BaseDatabase::mayReplace(std::size_t index, const fs::path& path) {
    // No load has noted anything about this index, so nothing speaks against writing.
    if (index >= _slots.size()) return true;
    Slot& slot = _slots[index];
    const std::string name = "[BaseDatabase::saveGame] The save file '" + path.string() + "' ";
    switch (slot.status) {
        case Status::Absent:
        case Status::Read: return true;
        case Status::Unreadable:
            // The file may have been moved away since the load. nameTaken is used because a folder
            // or a dangling link still occupies the name.
            if (!nameTaken(path)) {
                slot = Slot{};
                return true;
            }
            engine::Log::warning(name + "is not replaced: it could not be read at the load (" + slot.reason +
                                 "), and a save over it could destroy progress. Make it readable and start the game again, "
                                 "or move it away to save afresh.");
            // The slot is left as it is, so the next save makes the same test again.
            return false;
        case Status::Undecodable: {
            const fs::path aside = asidePath(path);
            // Moves the bad file out of the way before anything is written. On the platform's file
            // system, rename replaces an existing ".corrupt" file, so one such copy is kept per
            // record.
            if (std::rename(path.c_str(), aside.c_str()) != 0) {
                // The file is already gone, so there is nothing to keep and the save may go ahead.
                if (errno == ENOENT) {
                    slot = Slot{};
                    return true;
                }
                engine::Log::warning(name + "is not replaced: it could not be decoded at the load, and keeping it as '" +
                                     aside.string() + "' failed: " + std::strerror(errno) + ". Move it away to save afresh.");
                return false;
            }
            engine::Log::warning(name + "could not be decoded at the load (" + slot.reason + "); it is kept as '" +
                                 aside.string() + "' (replacing an older one) and a new save takes its place. To try it "
                                 "again, quit the game and rename it back to '" + path.filename().string() + "'.");
            // Without this the next save would take the newly written good file for the bad one
            // and move it over the copy just kept.
            slot = Slot{};
            return true;
        }
    }
    return true;
}

void BaseDatabase::saveGame() {
    if (!_startupError.empty()) {
        engine::Log::error("[BaseDatabase::saveGame] Nothing is saved: the store did not start. " + _startupError);
        return;
    }
    checkRecords("saveGame");
    for (std::size_t i = 0; i < _saveData.size(); ++i) {
        const BaseScriptableObject& record = *_saveData[i];
        const fs::path path = saveFilePath(record, static_cast<int>(i));
        // Skips this record only; the others are still saved.
        if (!mayReplace(i, path)) continue;
        std::string reason;
        // A failure ends in reason and is logged for this record, so the loop goes on to the rest.
        // An empty reason means the write succeeded.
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

// Resets the records in memory first and then saves them through the usual checks, so an
// unreadable file is not overwritten here either. If the store did not start, the records are
// reset but nothing is written.
void BaseDatabase::reset() {
    checkRecords("reset");
    for (const auto& record : _saveData) record->reset();
    saveGame();
}

bool BaseDatabase::versionCheck() {
    const int previous = getPreviousVersionNumber();
    // Zero or less stands for no earlier version, so there is nothing to migrate.
    if (previous <= 0) {
        engine::Log::info("[Database::versionCheck] First Installation.");
        return false;
    }
    const int build = getDBVersion();
    // Only an older stored version asks for migration; an equal or newer one falls through to the
    // plain log line.
    if (previous < build) {
        engine::Log::info("[Database::versionCheck] UPDATE NEEDED! From Version 'v" + std::to_string(previous) +
                          "' To Version: 'v" + std::to_string(build) + "' ");
        return true;
    }
    // Integer division drops the last three digits: 102003 is logged as 102.
    engine::Log::info("[Database::versionCheck] Version: '" + std::to_string(build) + "' Version(Major 3 Digits): '" +
                      std::to_string(build / 1000) + "'");
    return false;
}

void BaseDatabase::migrateDB() {
    engine::Log::info("[Database::migrateDB] Migration started.");
    const int previous = getPreviousVersionNumber();
    const int build = getDBVersion();
    DBMigrationManager* manager = _migrationManager.get();
    // Thrown before any file has been touched, so a store without a manager keeps its old files.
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
        // Caught for each record, so one file that fails does not keep the others from migrating,
        // and release() is still reached.
        try {
            if (fileExists(directory)) {
                const std::string typeName = record.fullTypeName();
                SaveFileRead file = readSaveFile(path);
                // Also the case of a record that had no file in the older version: it is logged as
                // an error here, and the save at the end writes its first file.
                if (file.status == Status::Absent) throw std::runtime_error("Could not open file '" + path.string() + "'.");
                if (file.status != Status::Read)
                    throw std::runtime_error("The save file '" + path.string() + "' " +
                                             (file.status == Status::Unreadable ? "could not be read: " : "cannot be decoded: ") +
                                             sentence(file.reason) + " It is not migrated.");
                std::string migrated = manager->migrate(file.payload, typeName);
                // What the strict reader would refuse is never written: the old file stays instead.
                if (!SaveFileCodec::isJsonObject(migrated))
                    throw std::runtime_error("The migration of '" + typeName + "' gave a text that is not one JSON object; '" +
                                             path.string() + "' is left as it was.");
                // Replaces the old file in place, without a copy aside; this point is reached only
                // after the old text was decoded and the new one checked.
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
    // Must come before the save below, which would otherwise write the values held in memory over
    // the files just migrated.
    loadGame();
    setDBVersion(build);
    saveGame();
    engine::Log::info("[Database::migrateDB] Total " + std::to_string(_saveData.size()) + " files are updated!");
}

}  // namespace Tovik
