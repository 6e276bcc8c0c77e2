/*
 * Registers the sound-effect player and the music director with the content registry, once however
 * often it is called.
 */
#include "game/audio/RegisterGameAudioTypes.h"

#include "game/audio/AudioPlayer.h"
#include "game/audio/MusicDirector.h"

#include "engine/content/Register.h"

void registerGameAudioTypes() {
    static const bool registered = [] {
        engine::content::registerComponent<AudioPlayer>();
        engine::content::registerComponent<MusicDirector>();
        return true;
    }();
    (void)registered;
}
