#pragma once
// The save-data store: keeps the listed records in save files under <data dir>/savedata/, one file per
// record, named after the record's type and its index in the list ("DataSO_0.sdata"). Loading
// overwrites the fields of those very records; saving writes each record's current fields.
// Reached through the persistent singleton's lookup: Tovik::BaseDatabase::instance()->saveGame().
//
// Its creation checks the list (no empty entry, each required record in its place: startupError()), then
// the saved version (migrating older saves), and loads; it writes only on request, on a first launch (no
// file at all) and during a migration. Each file is replaced atomically (engine/platform/AtomicFile.h).
//
// A save file is only ever replaced by a save of its record. What the store found at the load decides how:
//   read and decoded, or absent          the next save replaces it
//   there but not readable               never replaced while it is there: it may hold progress that
//     (no permission, an I/O error,      could not be seen (each save of that record is refused with one
//      a folder, a FIFO, a device)       warning; moving the file away lets the saves go on)
//   read but not decodable               the first save keeps it as <file>.corrupt (one generation: an
//     (torn, garbage, too large, a       older .corrupt is replaced), logs one warning saying so, then
//      member that does not fit)         writes the new save
#include "framework/core/SingletonDontDestroy.h"
#include "framework/persistence/BaseScriptableObject.h"
#include "framework/persistence/DBMigrationManager.h"

#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tovik {

class BaseDatabase : public SingletonDontDestroy<BaseDatabase> {
public:
    // The most bytes a save file may hold (1 MiB); a larger file is not read. No record comes near it: the
    // progress record takes about 160 bytes.
    static constexpr std::size_t kMaxSaveFileBytes = std::size_t{1} << 20;

    const std::vector<std::shared_ptr<BaseScriptableObject>>& saveData() const { return _saveData; }
    bool resetGameAtLaunch() const { return _resetGameAtLaunch; }
    bool disableDBLoad() const { return _disableDBLoad; }
    DBMigrationManager* migrationManager() const { return _migrationManager.get(); }

    // Empty when the store started; else why it did not, one line starting "[BaseDatabase::awake]" (an
    // empty entry in the list, or a record of the wrong type where a required one must be), also logged at
    // error level. A store that did not start loads and saves nothing; an app checks this after loading
    // the scene and stops with the message.
    const std::string& startupError() const { return _startupError; }

    // Reads every existing save file into its record; with no file at all, resets and saves everything.
    // A file that cannot be read or decoded is logged at error level, naming it and what becomes of it; its
    // record keeps its values and the other records still load.
    void loadGame();
    // Writes every record, as the table above says; a file that cannot be written is logged and skipped.
    void saveGame();
    // reset() on every record in list order, then saveGame().
    void reset();

    // True when the saved version is older than the build's.
    bool versionCheck();
    // Runs the migration steps over every save file, then loads, raises the version and saves.
    void migrateDB();

    virtual std::shared_ptr<BaseScriptableObject> getDatabaseSO() = 0;
    virtual int getDBVersion() = 0;
    virtual void setDBVersion(int version) = 0;
    virtual int getPreviousVersionNumber() = 0;

    // <data dir>/savedata/
    static std::filesystem::path saveDirectory();
    // <data dir>/savedata/<type full name>_<index>.sdata
    static std::filesystem::path saveFilePath(const BaseScriptableObject& record, int index);

    // What reading one save file found: its payload (the record's JSON text), or why there is none.
    struct SaveFileRead {
        enum class Status {
            Absent,       // no such file
            Read,         // `payload` holds one JSON object within the reader's rules
            Unreadable,   // it is there but its bytes could not be had: not a regular file, no permission, I/O
            Undecodable,  // its bytes are not a save: the layout, the text or the size is wrong
        };
        Status status = Status::Absent;
        std::string payload;
        std::string reason;       // why not Read, without the path ("it is a directory, not a regular file")
        std::uintmax_t size = 0;  // the file's length when it was read or measured
    };
    // Reads only a regular file of at most kMaxSaveFileBytes, never blocking on a FIFO or a device.
    static SaveFileRead readSaveFile(const std::filesystem::path& path);

    bool wantsFrameCallbacks() const override { return false; }

protected:
    // Stands in for the singleton's creation: no slot, no keeping, no duplicate check.
    void awake() override;
    // The record types (fullTypeName()) the first entries of the list must have, in order; checked at the
    // creation. The game's store requires {"DataSO"}.
    virtual std::vector<std::string> requiredRecordTypes() const { return {}; }

private:
    // What the last load found in one record's file, and so how a save may replace it.
    struct Slot {
        SaveFileRead::Status status = SaveFileRead::Status::Absent;
        std::string reason;
    };

    // Raises "[BaseDatabase::<method>] ..." for an empty entry in the list: a setup error, not a save problem.
    void checkRecords(const char* method) const;
    // The startup error for the list as it is, or empty.
    std::string setupProblem() const;
    // Whether record `index` may be written now; keeps an undecodable file aside first. Logs when not.
    bool mayReplace(std::size_t index, const std::filesystem::path& path);

    std::vector<Slot> _slots;  // by list index, as the last load left them
    std::string _startupError;
    std::vector<std::shared_ptr<BaseScriptableObject>> _saveData;
    bool _resetGameAtLaunch = false;
    bool _disableDBLoad = false;
    engine::Ref<DBMigrationManager> _migrationManager;
    BOOST_DESCRIBE_CLASS(BaseDatabase, (), (), (), (_saveData, _resetGameAtLaunch, _disableDBLoad, _migrationManager))
};

}  // namespace Tovik
