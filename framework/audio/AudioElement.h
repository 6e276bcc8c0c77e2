#pragma once
// One sound started through the audio manager: the asset that started it and the source it plays on.
// Equal when both name the same objects (the source by identity, so two destroyed sources differ).
#include "framework/audio/AudioSO.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace Tovik {

struct AudioElement {
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<AudioSO> audioSO;

    AudioElement() = default;
    AudioElement(std::shared_ptr<AudioSO> asset, engine::AudioSource& source) : audioSource(source), audioSO(std::move(asset)) {}

    // True for the empty element (no asset, no source).
    bool empty() const { return !audioSO && !audioSource.id().valid(); }

    // "AudioSO: '<asset>', AudioSource: '<the source's current clip>'"
    std::string toString() const;

    friend bool operator==(const AudioElement& a, const AudioElement& b) {
        return a.audioSO == b.audioSO && a.audioSource.id() == b.audioSource.id();
    }
};

}  // namespace Tovik
