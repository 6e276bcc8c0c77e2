#pragma once
// The scene's one way to play short sounds: a pool of audio sources made on demand on one object (the
// audio parent) and sent to the mixer's "Master" group, the list of sounds playing now, and the global
// sound switch. Sound assets (BasicAudioSO) and the sound-effect player call it; it drives each asset
// through IAudioInternal. Music (MusicSO) does not come through here.
//
//   AudioManager::instance()->play(throwSound);            // a pooled 2D source
//   AudioManager::instance()->play(landing, true);         // 3D, heard from the audio parent
//   AudioManager::instance()->stop(throwSound);
//
// A pooled source is either on the available stack (idle; the last one returned is handed out first)
// or in use, never both; the pool only grows. A source a caller supplies is recorded but never pooled.
// Every frame the sweep drops the sounds whose source is gone or silent and takes their pooled sources
// back. After warm-up a pooled play allocates nothing: the lists keep their capacity.
#include "framework/audio/AudioElement.h"
#include "framework/audio/AudioSO.h"
#include "framework/audio/IAudioInternal.h"
#include "framework/core/BaseSingleton.h"
#include "framework/core/Event.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace Tovik {

class AudioManager : public BaseSingleton<AudioManager> {
    BL_COMPONENT(AudioManager)
public:
    static constexpr std::string_view ExposedVolumeParam = "MasterVolume";
    static constexpr std::string_view MASTER_GROUP = "Master";
    static constexpr float MASTER_VOLUME_DB = 10.0f;  // set on the mixer at start
    // Room the lists keep from the start, so the first plays of a scene do not grow them.
    static constexpr std::size_t INITIAL_CAPACITY = 32;

    AudioManager() = default;
    // A copy takes the settings; the pool and the list belong to the live manager.
    AudioManager(const AudioManager& other);

    // Plays the asset (a BasicAudioSO) on a pooled source, 2D or fully positional. A no-op while sound is off.
    void play(const std::shared_ptr<AudioSO>& audioSO, bool mode3D = false);
    // Plays the asset on the caller's own source, which never joins the pool. A no-op while sound is off.
    void play(const std::shared_ptr<AudioSO>& audioSO, engine::AudioSource& audioSource);
    // A pointer would pass for mode3D; the caller's source goes by reference.
    void play(const std::shared_ptr<AudioSO>& audioSO, engine::AudioSource* audioSource) = delete;
    // Stops the asset on the source it is bound to, unbinds it and takes a pooled source back.
    void stop(const std::shared_ptr<AudioSO>& audioSO);
    // Stops the asset when this pair is recorded; takes the source back when it is a pooled one.
    void stop(const std::shared_ptr<AudioSO>& audioSO, engine::AudioSource& audioSource);
    // The asset's bound source exists and plays.
    bool isPlaying(const std::shared_ptr<AudioSO>& audioSO) const;
    void stopAllAudio();

    bool isSoundOn() const { return _soundOn; }
    // Off stops every sound; on resumes nothing, it only lets later plays through.
    void setIsSoundOn(bool value);
    // The handler of TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED.
    void onSoundStateChange(engine::Object* sender, Event<bool>& eventData);

    // ---- the manager's own steps, public for the framework's assets and tests ----
    void addAudioElement(const AudioElement& element);
    void removeAudioElement(const AudioElement& element);  // the first equal entry
    bool hasAudioElement(const std::shared_ptr<AudioSO>& audioSO, const engine::AudioSource& audioSource) const;
    // The first recorded element of the pair; an empty element when there is none.
    AudioElement bringAudioElement(const std::shared_ptr<AudioSO>& audioSO, const engine::AudioSource& audioSource) const;
    // A source off the stack, or a new one on the audio parent; it is in use from now on.
    engine::AudioSource& generateAudioSourceIfNeeded(const std::shared_ptr<AudioSO>& audioSO);
    bool hasInternalAudioSource(const engine::AudioSource& source) const;
    void returnPoolAudioSource(engine::AudioSource& source);
    // Once a frame (update): drops the sounds whose source is gone or silent, returning pooled sources.
    void sweep();

    // ---- inspection ----
    const std::vector<AudioElement>& playingAudioElements() const { return _playingAudioElements; }
    // The stack, bottom first: back() is handed out next.
    const std::vector<engine::Ref<engine::AudioSource>>& availableAudioSources() const { return _availableAudioSources; }
    const std::vector<engine::Ref<engine::AudioSource>>& inUseAudioSources() const { return _inUseAudioSources; }
    const std::shared_ptr<engine::AudioMixerGroup>& masterGroup() const { return _masterGroup; }

protected:
    // Replaces the singleton base's creation: the instance is found by lookup and no duplicate is removed.
    void awake() override;
    void start() override;
    void update() override { sweep(); }
    void onEnable() override;
    void onDisable() override;

private:
    // The asset's internal side; only a BasicAudioSO may be played or stopped here.
    static IAudioInternal& basicInternal(const std::shared_ptr<AudioSO>& audioSO, const char* where);
    const AudioElement* findElement(const AudioSO* audioSO, const engine::AudioSource& audioSource) const;
    engine::AudioMixer& mixer(const char* where) const;

    std::shared_ptr<engine::AudioMixer> _mixer;
    engine::Ref<engine::GameObject> _audioParent;
    bool _soundOn = true;

    std::shared_ptr<engine::AudioMixerGroup> _masterGroup;
    std::vector<AudioElement> _playingAudioElements;
    std::vector<engine::Ref<engine::AudioSource>> _availableAudioSources;  // a stack: back() is the top
    std::vector<engine::Ref<engine::AudioSource>> _inUseAudioSources;
    std::vector<AudioElement> _finished;  // the sweep's second list, kept for its capacity

    BOOST_DESCRIBE_CLASS(AudioManager, (), (), (), (_mixer, _audioParent, _soundOn))
};

}  // namespace Tovik
