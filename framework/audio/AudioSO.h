#pragma once
// A sound as the framework knows it: a data asset that decides what is heard (clip, pitch, volume, loop)
// and starts a source. BasicAudioSO is the one kind. Assets are shared (std::shared_ptr), and the audio
// manager keeps the assets it plays, so an asset can hand itself to the manager with shared_from_this.
#include "engine/core/Asset.h"

#include <memory>

namespace engine {
class AudioSource;
}

namespace Tovik {

class AudioSO : public engine::Asset, public std::enable_shared_from_this<AudioSO> {
public:
    // Plays on a source the caller owns.
    virtual void play(engine::AudioSource* source) = 0;
    virtual void stop() = 0;
    // Restarts the sequential choices of clip and pitch.
    virtual void resetIndexes() = 0;
    virtual float pitch() = 0;
    virtual void setPitch(float value) = 0;
    virtual int requiredCountForBatch() const = 0;
    virtual bool isLooped() const = 0;
    // The source the asset was last bound to; null when none, or when that source has been destroyed.
    virtual engine::AudioSource* source() const = 0;
    virtual void setSource(engine::AudioSource* source) = 0;
};

}  // namespace Tovik
