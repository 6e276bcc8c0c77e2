/*
 * Registers the types under the content registry once per process, however often the function is
 * called.
 */
#include "framework/scenes/RegisterScenesTypes.h"

#include "framework/scenes/DeviceData.h"
#include "framework/scenes/DeviceManager.h"
#include "framework/scenes/SafeArea.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/TransitionAgent.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerScenesTypes() {
    // The initialiser of a function-local static runs on the first call only, even when threads
    // race to make it. A new component or asset type belongs inside this lambda.
    static const bool registered = [] {
        engine::content::registerComponent<SceneManager>();
        engine::content::registerComponent<TransitionAgent>();
        engine::content::registerComponent<DeviceManager>();
        engine::content::registerComponent<SafeArea>();
        engine::content::registerComponent<GameScaleFixer>();
        engine::content::registerComponent<SSMaster>();
        engine::content::registerAsset<BuildSettingsSO>();
        engine::content::registerAsset<PipelineChangerSO>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
