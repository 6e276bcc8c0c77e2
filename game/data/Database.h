#pragma once
// The game's save store: the framework store bound to the progress record DataSO, which must be the
// record at index 0. Callers reach it as Tovik::BaseDatabase::instance(). Another record there (or none)
// is a setup error at the creation: logged at error level naming the slot, the type found and DataSO, and
// kept in startupError(); such a store loads and saves nothing, and an app stops on it.
#include "framework/persistence/BaseDatabase.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <vector>

class Database : public Tovik::BaseDatabase {
    BL_COMPONENT(Database)
public:
    // The DataSO at index 0; raises "[Database::getDatabaseSO] DataSO could not be found!" otherwise.
    std::shared_ptr<Tovik::BaseScriptableObject> getDatabaseSO() override;
    // The version of the record at index 0 (before the load: the build's).
    int getDBVersion() override;
    void setDBVersion(int version) override;
    // The version in the saved DataSO_0.sdata; 0 when there is none or it cannot be read.
    int getPreviousVersionNumber() override;

protected:
    // {"DataSO"}: the progress record at index 0.
    std::vector<std::string> requiredRecordTypes() const override;

private:
    BOOST_DESCRIBE_CLASS(Database, (Tovik::BaseDatabase), (), (), ())
};
