/*
 * Describes an element as text, leaving the quotes empty where the asset, the source or its clip
 * is missing.
 */
#include "framework/audio/AudioElement.h"

#include "engine/audio/AudioClip.h"

namespace Tovik {

std::string AudioElement::toString() const {
    const engine::AudioSource* source = audioSource.get();
    const std::string clip = source && source->clip() ? source->clip()->name() : std::string();
    return "AudioSO: '" + (audioSO ? audioSO->name() : std::string()) + "', AudioSource: '" + clip + "'";
}

}  // namespace Tovik
