/*
 * Registers an enabled listener with the current AudioModule, and on disable leaves through
 * existing(), which adds no module.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace engine {

void AudioListener::onEnable() { AudioModule::current().addListener(*this); }

void AudioListener::onDisable() {
    if (AudioModule* m = AudioModule::existing()) m->removeListener(*this);
}

}  // namespace engine
