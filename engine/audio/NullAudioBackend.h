#pragma once
// Plays nothing, but keeps time as a device would: each voice moves through its clip by the seconds
// it is advanced times its pitch, ends at the clip's end unless it loops, and stands still while
// paused. It has a fixed number of voices like a device (32 by default), so running out of them
// behaves the same headless. It remembers what each voice and the listener were last told, for tests.
#include "engine/audio/AudioBackend.h"

#include <vector>

namespace engine::audio {

class NullAudioBackend final : public AudioBackend {
public:
    static constexpr int DEFAULT_VOICES = 32;
    explicit NullAudioBackend(int voices = DEFAULT_VOICES);

    std::string_view name() const override { return "null"; }
    int voiceCount() const override { return static_cast<int>(_voices.size()); }
    Voice play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void setParams(Voice voice, const VoiceParams& params) override;
    void setPaused(Voice voice, bool paused) override;
    void stop(Voice voice) override;
    bool playing(Voice voice) const override;
    double time(Voice voice) const override;
    void setListener(const ListenerPose& pose) override { _listener = pose; }
    void advance(double seconds) override;

    // What a voice was last told; null when the voice is free.
    const VoiceParams* params(Voice voice) const;
    const ListenerPose& listener() const { return _listener; }
    int voicesInUse() const;

private:
    struct Slot {
        bool used = false;
        bool ended = false;
        bool paused = false;
        double length = 0.0;
        double time = 0.0;
        VoiceParams params;
    };
    Slot* slot(Voice voice);
    const Slot* slot(Voice voice) const;

    std::vector<Slot> _voices;
    ListenerPose _listener;
};

}  // namespace engine::audio
