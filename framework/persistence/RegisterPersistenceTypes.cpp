/*
 * Registers DBMigrationManager as a component type with the content registry, and nothing else.
 */
#include "framework/persistence/RegisterPersistenceTypes.h"

#include "framework/persistence/DBMigrationManager.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerPersistenceTypes() { engine::content::registerComponent<DBMigrationManager>(); }

}  // namespace Tovik
