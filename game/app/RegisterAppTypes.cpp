/*
 * Registers both start-up components with the content registry on the first call; later calls find
 * the static set and do nothing.
 */
#include "game/app/RegisterAppTypes.h"

#include "game/app/ApplicationInitializer.h"
#include "game/app/ApplicationManager.h"

#include "engine/content/Register.h"

void registerAppTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<ApplicationInitializer>();
        engine::content::registerComponent<ApplicationManager>();
        return true;
    }();
    (void)registered;
}
