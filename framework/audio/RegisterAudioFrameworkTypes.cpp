#include "framework/audio/RegisterAudioFrameworkTypes.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/BasicAudioSO.h"
#include "framework/audio/MusicSO.h"

#include "engine/content/Register.h"

namespace Tovik {

// The sound-effect player is a template over the game's effects: the game registers its own closed type.
void registerAudioFrameworkTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<AudioManager>();
        engine::content::registerAsset<BasicAudioSO>();
        engine::content::registerAsset<MusicSO>();
        return true;
    }();
    (void)registered;
}

}  // namespace Tovik
