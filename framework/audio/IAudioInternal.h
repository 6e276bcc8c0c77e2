#pragma once
// What the audio manager asks of a sound asset: start it on a source, stop it, or play a batch clip.
// Only the manager and the asset itself call these; everyone else goes through AudioSO or the manager.
namespace engine {
class AudioSource;
}

namespace Tovik {

class IAudioInternal {
public:
    virtual ~IAudioInternal() = default;
    virtual void playInternal(engine::AudioSource* source) = 0;
    virtual void stopInternal() = 0;
    virtual void playBatchInternal(engine::AudioSource* source) = 0;
};

}  // namespace Tovik
