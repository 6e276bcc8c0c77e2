/*
 * Registers the types that content can name, loads the build list, and turns a failed save store
 * into an exception. The order matters: types are registered before content is read, and
 * checkGameStartup looks at the store only once the game scene has been loaded. The functions pass
 * nothing to each other; what they share is the registry and the BaseDatabase instance.
 */
#include "game/app/GameContent.h"

#include "game/app/RegisterAppTypes.h"
#include "game/audio/RegisterGameAudioTypes.h"
#include "game/battle/RegisterBattleTypes.h"
#include "game/battle/look/RegisterLookTypes.h"
#include "game/data/RegisterDataTypes.h"
#include "game/gallery/RegisterGalleryTypes.h"
#include "game/helpers/RegisterHelpersTypes.h"
#include "game/input/RegisterInputTypes.h"
#include "game/map/RegisterMapTypes.h"
#include "game/map/hud/RegisterHudTypes.h"
#include "game/tutorial/RegisterTutorialTypes.h"

#include "framework/audio/RegisterAudioFrameworkTypes.h"
#include "framework/camera/RegisterCameraTypes.h"
#include "framework/haptics/RegisterHapticsTypes.h"
#include "framework/core/RegisterCoreTypes.h"
#include "framework/localization/RegisterLocalizationTypes.h"
#include "framework/persistence/BaseDatabase.h"
#include "framework/persistence/RegisterPersistenceTypes.h"
#include "framework/scenes/RegisterScenesTypes.h"
#include "framework/ui/RegisterUiFrameworkTypes.h"

#include "engine/content/ContentLoader.h"
#include "engine/types/RegisterEngineTypes.h"

void registerGameTypes() {
    // The static's initialiser runs on the first call only, and a concurrent first call waits for
    // it to finish. Engine types go in first, then the framework's, then the game's.
    static const bool registered = [] {
        engine::registerEngineTypes();
        Tovik::registerCoreTypes();
        Tovik::registerPersistenceTypes();
        Tovik::registerUiFrameworkTypes();
        Tovik::registerScenesTypes();
        Tovik::registerAudioFrameworkTypes();
        Tovik::registerLocalizationTypes();
        Tovik::registerCameraTypes();
        Tovik::registerHapticsTypes();
        registerDataTypes();
        registerBattleTypes();
        registerLookTypes();
        registerMapTypes();
        registerHudTypes();
        registerAppTypes();
        registerGameAudioTypes();
        registerHelpersTypes();
        registerInputTypes();
        registerTutorialTypes();
        registerGalleryTypes();
        return true;
    }();
    (void)registered;
}

std::vector<engine::SceneDefinition> gameBuildList(engine::content::ContentLoader& content) {
    return content.loadScenes({"scenes/Game.json"});
}

void checkGameStartup() {
    // A scene without a store passes; the exception needs a store that exists and reports a
    // non-empty error, whose text becomes the message.
    if (Tovik::BaseDatabase* store = Tovik::BaseDatabase::instance(); store && !store->startupError().empty())
        throw GameStartupError(store->startupError());
}
