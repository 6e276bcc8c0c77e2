#include "game/audio/RegisterGameAudioTypes.h"

#include "game/audio/AudioPlayer.h"

#include "engine/content/Register.h"

void registerGameAudioTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<AudioPlayer>();
        return true;
    }();
    (void)registered;
}
