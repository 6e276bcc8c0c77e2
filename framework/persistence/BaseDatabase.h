#pragma once
// The save-data store: keeps the listed records in save files under <data dir>/savedata/, one file per
// record, named after the record's type and its index in the list ("DataSO_0.sdata"). Loading
// overwrites the fields of those very records; saving writes each record's current fields.
// Reached through the persistent singleton's lookup: Tovik::BaseDatabase::instance()->saveGame().
//
// Its creation checks the saved version (migrating older saves) and loads; it writes only on request,
// on a first launch (no file at all) and during a migration. Each file is replaced atomically.
#include "framework/core/SingletonDontDestroy.h"
#include "framework/persistence/BaseScriptableObject.h"
#include "framework/persistence/DBMigrationManager.h"

#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <filesystem>
#include <memory>
#include <vector>

namespace Tovik {

class BaseDatabase : public SingletonDontDestroy<BaseDatabase> {
public:
    const std::vector<std::shared_ptr<BaseScriptableObject>>& saveData() const { return _saveData; }
    bool resetGameAtLaunch() const { return _resetGameAtLaunch; }
    bool disableDBLoad() const { return _disableDBLoad; }
    DBMigrationManager* migrationManager() const { return _migrationManager.get(); }

    // Reads every existing save file into its record; with no file at all, resets and saves everything.
    // A file that cannot be read or decoded stops the load with an error naming it.
    void loadGame();
    // Writes every record; a file that cannot be written is logged and skipped.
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

    bool wantsFrameCallbacks() const override { return false; }

protected:
    // Stands in for the singleton's creation: no slot, no keeping, no duplicate check.
    void awake() override;

private:
    // Raises "[BaseDatabase::<method>] ..." for an empty entry in the list: a setup error, not a save problem.
    void checkRecords(const char* method) const;

    std::vector<std::shared_ptr<BaseScriptableObject>> _saveData;
    bool _resetGameAtLaunch = false;
    bool _disableDBLoad = false;
    engine::Ref<DBMigrationManager> _migrationManager;
    BOOST_DESCRIBE_CLASS(BaseDatabase, (), (), (), (_saveData, _resetGameAtLaunch, _disableDBLoad, _migrationManager))
};

}  // namespace Tovik
