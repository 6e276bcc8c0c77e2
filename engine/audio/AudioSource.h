#pragma once
// Plays clips from its object. A 2D source (spatial blend 0) sounds at the listener, unattenuated; a 3D
// one (1) sits at its object's position, taken every frame, and fades with distance from the listener;
// in between, the sound sits that fraction of the way from the listener to the object.
//
//   source.setClip(AudioClip::load("Audio/Pop"));
//   source.play();                          // the source's own voice, from the start
//   source.playOneShot(clip, 0.5f);         // another voice for the clip; the source's settings apply
//
// Voices: the module has a fixed number; a play that finds none free is dropped (the first such drop is
// logged). Disabling the source or deactivating or destroying its object stops all its voices, so a
// scene unload leaves none playing. Time runs on the unscaled clock, as a device plays: time scale 0
// does not pause sound. Settings reach playing voices at the end of the frame.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class AudioMixer;
class AudioMixerGroup;

// A source's own voice in the module; a copy (instantiate) starts without one.
struct AudioVoiceHandle {
    int slot = -1;
    std::uint32_t serial = 0;

    AudioVoiceHandle() = default;
    AudioVoiceHandle(const AudioVoiceHandle&) {}
    AudioVoiceHandle& operator=(const AudioVoiceHandle&) { return *this; }
    void reset() {
        slot = -1;
        serial = 0;
    }
};

class AudioSource : public Component {
    BL_COMPONENT(AudioSource)

public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void setClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }  // the next play() uses it
    float volume() const { return _volume; }
    void setVolume(float volume);  // clamped to 0..1
    float pitch() const { return _pitch; }
    void setPitch(float pitch);  // > 0; throws otherwise
    bool loop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    float spatialBlend() const { return _spatialBlend; }
    void setSpatialBlend(float blend);  // clamped to 0..1
    bool playOnAwake() const { return _playOnAwake; }
    void setPlayOnAwake(bool play) { _playOnAwake = play; }
    float minDistance() const { return _minDistance; }
    float maxDistance() const { return _maxDistance; }
    void setDistances(float minDistance, float maxDistance);  // 0 < min <= max
    // The mixer group the source plays through; null: straight out, at its own volume.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup() const;
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // From the start; a voice already playing the clip is restarted.
    void play();
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Every voice of the source, one-shots too.
    void stop();
    void pause();
    void resume();
    bool isPaused() const;
    // The source's own voice or one of its one-shots sounds (paused is not playing).
    bool isPlaying() const;
    // Seconds into the clip of the source's own voice; 0 when it is not playing or paused.
    float time() const;

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

    // The linear gain a voice of this source plays at: volume times the output group's gain.
    float outputGain() const;
    AudioVoiceHandle& voiceHandle() { return _voice; }

private:
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    float _spatialBlend = 0.0f;
    bool _playOnAwake = true;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    // In content the output is a mixer and a group path in it ("Master/Music", or "Music").
    std::shared_ptr<AudioMixer> _mixer;
    std::string _outputGroup;

    mutable std::shared_ptr<AudioMixerGroup> _output;  // resolved from _mixer and _outputGroup on first use
    mutable bool _outputResolved = false;
    AudioVoiceHandle _voice;
    BOOST_DESCRIBE_CLASS(AudioSource, (Component), (), (),
                         (_clip, _volume, _pitch, _loop, _spatialBlend, _playOnAwake, _minDistance, _maxDistance, _mixer, _outputGroup))
};

}  // namespace engine
