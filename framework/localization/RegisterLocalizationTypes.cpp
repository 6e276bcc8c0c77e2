/*
 * Registers the component and the asset through a local static's initialiser, so the first call
 * does the work and later calls change nothing.
 */
#include "framework/localization/RegisterLocalizationTypes.h"

#include "framework/localization/LocalizationData.h"
#include "framework/localization/TextLocalization.h"

#include "engine/content/Register.h"

namespace Tovik {

void registerLocalizationTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<TextLocalization>();
        engine::content::registerAsset<LocalizationData>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
