#pragma once
// The narrow seam between the audio module and whatever makes the sound. The module hands out the
// work in voices: a voice plays one clip from its start with the settings it is given; the backend
// never sees a component. Positions and directions are in the engine's axes (+x right, +y up, +z
// forward); a backend converts to its library's.
//
// Backends: NullAudioBackend (below; keeps time on the virtual clock, the default), and OpenAL Soft
// in engine/audio/openal (a sound device, or a capture to a WAV file), linked only by the window app
// and the tests that play through it.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

namespace audio {

using Voice = std::uint32_t;  // 1..voiceCount(); 0 names none

struct VoiceParams {
    float gain = 1.0f;   // linear: the source's volume times its mixer group's gain
    float pitch = 1.0f;  // > 0; 2 plays twice as fast, an octave up
    bool loop = false;
    // false: at the listener, with no attenuation (2D). true: at `position`, attenuated by distance
    // between minDistance (full gain) and maxDistance (no further fall-off).
    bool spatial = false;
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    bool operator==(const VoiceParams&) const = default;
};

struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};

    bool operator==(const ListenerPose&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;
    // How many voices can sound at once; the module never asks for more.
    virtual int voiceCount() const = 0;

    // Starts the clip from its beginning on a free voice; 0 when it cannot. The module keeps the clip
    // alive until it stops the voice.
    virtual Voice play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
    virtual void setParams(Voice voice, const VoiceParams& params) = 0;
    virtual void setPaused(Voice voice, bool paused) = 0;
    // Silences the voice and frees it; the module stops every voice it started, ended ones too.
    virtual void stop(Voice voice) = 0;
    // True from play until the clip's end (never, when looping) or stop; a paused voice still plays.
    virtual bool playing(Voice voice) const = 0;
    // Seconds into the clip.
    virtual double time(Voice voice) const = 0;

    virtual void setListener(const ListenerPose& pose) = 0;
    // Once a frame, after the voices' settings: the frame's unscaled seconds. A device plays in real
    // time and only refills its streams here; a virtual clock or a capture moves on by `seconds`.
    virtual void advance(double seconds) = 0;
};

}  // namespace audio
}  // namespace engine
