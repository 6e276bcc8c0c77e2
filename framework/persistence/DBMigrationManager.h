#pragma once
// Runs the migration steps of the version template over save texts, between initialize and release:
//   manager.initialize(previousVersion);     // copies the template, picks the steps newer than its major
//   text = manager.migrate(text, "DataSO");  // every picked step in ascending number order
//   manager.release();                       // drops the steps and the copy
#include "framework/core/BaseSingleton.h"
#include "framework/persistence/BaseMigration.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

namespace Tovik {

class DBMigrationManager : public BaseSingleton<DBMigrationManager> {
    BL_COMPONENT(DBMigrationManager)
public:
    void initialize(int currentDBVersion);
    std::string migrate(std::string json, const std::string& fileName);
    void release();

    // The first three digits of the version, padded on the right to six digits when it has at most five
    // characters: 1, 100 and 1000 give 100; 99 gives 990; 101234 gives 101.
    static int bringThreeDigitsVersion(int version);

    // The steps picked by initialize, in run order.
    const std::vector<engine::Ref<BaseMigration>>& versionMigrationList() const { return _versionMigrationList; }
    engine::GameObject* versionPrefab() const { return _versionPrefab.get(); }

    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<engine::GameObject> _versionPrefab;  // template carrying the steps (editor)
    std::vector<engine::Ref<BaseMigration>> _versionMigrationList;
    engine::Ref<engine::GameObject> _runtimeGeneratedVersionPrefab;
    BOOST_DESCRIBE_CLASS(DBMigrationManager, (), (), (), (_versionPrefab))
};

}  // namespace Tovik
