/*
 * Registers the core component types with the content registry, once per process.
 */
#include "framework/core/RegisterCoreTypes.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/TimeBasedActionManager.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerCoreTypes() {
    // The language runs a static local's initializer once, even with concurrent callers, so later
    // calls skip the registrations.
    static const bool registered = [] {
        engine::content::registerComponent<Dispatcher>();
        engine::content::registerComponent<ObjectPool>();
        engine::content::registerComponent<TimeBasedActionManager>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
