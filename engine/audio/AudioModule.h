#pragma once
// The world's sound. It owns the backend (the null backend until an app installs a device), the clips
// loaded by resource path, the listener and every playing voice. At the end of each frame (its draw
// step, after lateUpdate) it places the listener, gives each voice its source's settings and position,
// moves the backend on by the frame's unscaled time, and frees the voices whose clips have ended.
//
// Made on first use like the other modules (AudioModule::current()); its state is the world's, so a
// new world starts silent with no clips kept.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

class AudioModule final : public EngineModule {
public:
    AudioModule();  // the null backend with its 32 voices
    explicit AudioModule(std::unique_ptr<audio::AudioBackend> backend);
    ~AudioModule() override;

    static AudioModule& current();   // the current world's, made on first use
    static AudioModule* existing();  // null when there is no world or it has no audio yet

    // Stops every voice, then plays through `backend` (null: the null backend).
    void setBackend(std::unique_ptr<audio::AudioBackend> backend);
    audio::AudioBackend& backend() const { return *_backend; }

    // The folder resource paths start from: the content's Resources folder. Until it is set, loading a
    // clip by resource path throws.
    void setResourceRoot(std::filesystem::path root) { _resourceRoot = std::move(root); }
    const std::filesystem::path& resourceRoot() const { return _resourceRoot; }
    // The file a resource path names ("Audio/Pop" -> <root>/Audio/Pop.ogg, .wav or .flac).
    std::filesystem::path findResource(std::string_view resourcePath) const;
    // AudioClip::load: the kept clip, or a new one loaded and kept.
    std::shared_ptr<AudioClip> loadClip(std::string_view resourcePath, AudioClipLoadType type);

    void draw() override;  // update() by the frame's unscaled delta
    void onSceneUnloaded(Scene scene) override;
    // One frame of sound: listener, voices' settings, the backend moved on by `seconds`, ended voices freed.
    void update(double seconds);

    int voiceCount() const { return static_cast<int>(_slots.size()); }
    int voicesInUse() const { return _inUse; }
    std::uint64_t droppedPlays() const { return _dropped; }
    const audio::ListenerPose& listenerPose() const { return _listener; }
    // The backend's voice behind a source's own voice, 0 when it has none (tests read the null backend's records).
    audio::Voice backendVoiceOf(const AudioSource& source) const;

    // ---- used by AudioSource and AudioListener ----
    // A new voice for the source; `own` makes it the source's own voice (replacing the one it had).
    // False when no voice is free (the play is dropped).
    bool startVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool own);
    void stopVoices(const AudioSource& source);
    void setOwnVoicePaused(AudioSource& source, bool paused);
    bool ownVoicePaused(const AudioSource& source) const;
    bool anyVoicePlaying(const AudioSource& source) const;
    double ownVoiceTime(const AudioSource& source) const;
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

private:
    struct Slot {
        bool used = false;
        bool own = false;
        bool paused = false;
        std::uint32_t serial = 0;
        Ref<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        audio::Voice voice = 0;
        float volumeScale = 1.0f;
        audio::VoiceParams sent;
    };
    void resetSlots();
    const Slot* ownSlot(const AudioSource& source) const;
    void release(int index);
    audio::VoiceParams paramsFor(const AudioSource& source, float volumeScale) const;
    void placeListener();

    std::unique_ptr<audio::AudioBackend> _backend;
    std::filesystem::path _resourceRoot;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> _clips;  // by resource path and load type

    std::vector<Slot> _slots;  // one per backend voice, made once
    std::vector<int> _free;    // free slots, taken from the back
    int _inUse = 0;
    std::uint32_t _nextSerial = 1;
    std::uint64_t _dropped = 0;
    bool _warnedNoVoice = false;
    bool _warnedListeners = false;

    std::vector<Ref<AudioListener>> _listeners;  // enabled ones, in enable order
    audio::ListenerPose _listener;
    bool _listenerSent = false;
};

}  // namespace engine
