/*
 * Plays sound assets on pooled or caller-supplied audio sources and records each asset and source
 * pair until the sound ends. A pooled play takes a source off the available stack, or adds one to
 * the audio parent, lists it as in use, records the pair and starts the asset through
 * IAudioInternal. Stopping returns a pooled source at once but leaves the pair for sweep to
 * remove. Awake has to run before the first pooled play, because it finds the mixer group that new
 * sources are given.
 */
#include "framework/audio/AudioManager.h"

#include "framework/audio/BasicAudioSO.h"
#include "framework/core/EventHandler.h"
#include "framework/core/TovikConstants.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tovik {

namespace {

// Used by both onEnable and onDisable, so the handler removed names the same method and manager as
// the one added.
EventHandler<bool> soundStateHandler(AudioManager& manager) {
    return EventHandler<bool>::bind<&AudioManager::onSoundStateChange>(manager);
}

}  // namespace

// The lists and _masterGroup start empty in the copy; its own awake looks the group up in the
// shared mixer.
AudioManager::AudioManager(const AudioManager& other)
    : BaseSingleton<AudioManager>(other), _mixer(other._mixer), _audioParent(other._audioParent), _soundOn(other._soundOn) {}

engine::AudioMixer& AudioManager::mixer(const char* where) const {
    if (!_mixer)
        throw std::logic_error(std::string(where) + " '" + name() + "' has no mixer; set \"_mixer\" to an AudioMixer with a group \"" +
                               std::string(MASTER_GROUP) + "\" and an exposed parameter \"" + std::string(ExposedVolumeParam) + "\".");
    return *_mixer;
}

void AudioManager::awake() {
    _playingAudioElements.clear();
    _availableAudioSources.clear();
    _inUseAudioSources.clear();
    _finished.clear();
    _playingAudioElements.reserve(INITIAL_CAPACITY);
    _availableAudioSources.reserve(INITIAL_CAPACITY);
    _inUseAudioSources.reserve(INITIAL_CAPACITY);
    _finished.reserve(INITIAL_CAPACITY);

    // A missing mixer throws here, but a missing group is only logged: new sources are then given
    // a null group.
    auto groups = mixer("[AudioManager::Awake]").findMatchingGroups(MASTER_GROUP);
    if (groups.empty()) {
        engine::Log::info("[AudioManager::Awake] could not found 'Master' group in audio mixer!");
        _masterGroup = nullptr;
    } else {
        _masterGroup = groups.front();
    }
}

void AudioManager::start() { mixer("[AudioManager::Start]").setFloat(ExposedVolumeParam, MASTER_VOLUME_DB); }

void AudioManager::onEnable() {
    TovikExtensions::addListener<bool>(*this, TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, soundStateHandler(*this));
}

void AudioManager::onDisable() {
    stopAllAudio();
    TovikExtensions::removeListener<bool>(*this, TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, soundStateHandler(*this));
}

// Both play overloads call this before they touch the pool or the list, so a null or unsuitable
// asset throws with nothing changed.
IAudioInternal& AudioManager::basicInternal(const std::shared_ptr<AudioSO>& audioSO, const char* where) {
    if (!audioSO) throw std::invalid_argument(std::string(where) + " The sound asset is null; pass a BasicAudioSO.");
    auto* basic = dynamic_cast<BasicAudioSO*>(audioSO.get());
    if (!basic)
        throw std::logic_error(std::string(where) + " '" + audioSO->name() + "' is a " + std::string(audioSO->assetTypeName()) +
                               "; the audio manager plays and stops BasicAudioSO assets only.");
    return *basic;
}

// ---------------------------------------------------------------- playing

void AudioManager::play(const std::shared_ptr<AudioSO>& audioSO, bool mode3D) {
    // While sound is off the asset is not checked either, so even a null one returns quietly.
    if (!_soundOn) return;
    IAudioInternal& internal = basicInternal(audioSO, "[AudioManager::play]");
    engine::AudioSource& source = generateAudioSourceIfNeeded(audioSO);
    // Set on each play, since a reused source comes off the stack with the blend of its previous
    // sound.
    source.setSpatialBlend(mode3D ? 1.0f : 0.0f);
    // Replaces an earlier binding: if the asset is played twice in a row, stop(asset) finds only
    // the second source, and the first goes back through sweep when it falls silent.
    audioSO->setSource(&source);
    addAudioElement(AudioElement(audioSO, source));
    internal.playInternal(&source);
}

void AudioManager::play(const std::shared_ptr<AudioSO>& audioSO, engine::AudioSource& audioSource) {
    if (!_soundOn) return;
    IAudioInternal& internal = basicInternal(audioSO, "[AudioManager::play]");
    // Replaying a pair that is still recorded adds no second entry.
    if (!hasAudioElement(audioSO, audioSource)) addAudioElement(AudioElement(audioSO, audioSource));
    internal.playInternal(&audioSource);
}

void AudioManager::stop(const std::shared_ptr<AudioSO>& audioSO) {
    IAudioInternal& internal = basicInternal(audioSO, "[AudioManager::stop]");
    engine::AudioSource* source = audioSO->source();
    // Nothing bound, for instance after an earlier stop, means nothing to do.
    if (!source) return;
    internal.stopInternal();
    // Clears the binding before the source goes back to the pool, where another asset may take it;
    // the local pointer still reaches it for the return below.
    audioSO->setSource(nullptr);
    if (hasInternalAudioSource(*source)) returnPoolAudioSource(*source);
}

void AudioManager::stop(const std::shared_ptr<AudioSO>& audioSO, engine::AudioSource& audioSource) {
    IAudioInternal& internal = basicInternal(audioSO, "[AudioManager::stop]");
    // For a pair that is not recorded the asset's own stop is skipped, yet a pooled source still
    // goes back and is silenced by returnPoolAudioSource.
    if (findElement(audioSO.get(), audioSource)) internal.stopInternal();
    if (hasInternalAudioSource(audioSource)) returnPoolAudioSource(audioSource);
}

bool AudioManager::isPlaying(const std::shared_ptr<AudioSO>& audioSO) const {
    if (!audioSO) throw std::invalid_argument("[AudioManager::isPlaying] The sound asset is null; pass the asset to ask about.");
    const engine::AudioSource* source = audioSO->source();
    return source && source->isPlaying();
}

// Leaves the entries in the list; sweep drops each one once its source is silent or gone.
void AudioManager::stopAllAudio() {
    // Index by position: an asset's stop never changes the list, but the loop must not trust that.
    for (std::size_t i = 0; i < _playingAudioElements.size(); ++i) {
        const AudioElement& element = _playingAudioElements[i];
        if (auto* internal = dynamic_cast<IAudioInternal*>(element.audioSO.get())) internal->stopInternal();
        // Two entries can name the same source. The first return takes it off the in-use list, so
        // the second is skipped and the source is not stacked twice.
        if (engine::AudioSource* source = element.audioSource.get(); source && hasInternalAudioSource(*source))
            returnPoolAudioSource(*source);
    }
}

// ---------------------------------------------------------------- the switch

void AudioManager::setIsSoundOn(bool value) {
    // Switched before stopping, so a play called while the sounds are being stopped is already
    // refused.
    _soundOn = value;
    if (!value) stopAllAudio();
}

void AudioManager::onSoundStateChange(engine::Object*, Event<bool>& eventData) { setIsSoundOn(eventData.data()); }

// ---------------------------------------------------------------- the list

void AudioManager::addAudioElement(const AudioElement& element) { _playingAudioElements.push_back(element); }

void AudioManager::removeAudioElement(const AudioElement& element) {
    auto it = std::find(_playingAudioElements.begin(), _playingAudioElements.end(), element);
    if (it != _playingAudioElements.end()) _playingAudioElements.erase(it);
}

// The pointer leads into the list, so it holds only until an entry is added or removed.
const AudioElement* AudioManager::findElement(const AudioSO* audioSO, const engine::AudioSource& audioSource) const {
    for (const AudioElement& element : _playingAudioElements)
        if (element.audioSO.get() == audioSO && element.audioSource.id() == audioSource.instanceId()) return &element;
    return nullptr;
}

bool AudioManager::hasAudioElement(const std::shared_ptr<AudioSO>& audioSO, const engine::AudioSource& audioSource) const {
    return findElement(audioSO.get(), audioSource) != nullptr;
}

// Returns a copy, which stays usable when the list changes later.
AudioElement AudioManager::bringAudioElement(const std::shared_ptr<AudioSO>& audioSO, const engine::AudioSource& audioSource) const {
    const AudioElement* found = findElement(audioSO.get(), audioSource);
    return found ? *found : AudioElement();
}

// ---------------------------------------------------------------- the pool

engine::AudioSource& AudioManager::generateAudioSourceIfNeeded(const std::shared_ptr<AudioSO>&) {
    // Pops until a living source turns up; if the stack runs out first, a new one is made.
    engine::AudioSource* source = nullptr;
    // The manager never destroys a pooled source; one destroyed by someone else is dropped here.
    while (!source && !_availableAudioSources.empty()) {
        source = _availableAudioSources.back().get();
        _availableAudioSources.pop_back();
    }
    if (!source) {
        engine::GameObject* parent = _audioParent.get();
        if (!parent)
            throw std::logic_error("[AudioManager::generateAudioSourceIfNeeded] '" + name() +
                                   "' has no audio parent (or it was destroyed); set \"_audioParent\" to the object that holds the "
                                   "pooled sources.");
        source = &parent->addComponent<engine::AudioSource>();
        // These two are set only at creation; a source from the stack is handed out without
        // setting them again.
        source->setOutputAudioMixerGroup(_masterGroup);
        source->setPlayOnAwake(false);
    }
    _inUseAudioSources.emplace_back(source);
    return *source;
}

bool AudioManager::hasInternalAudioSource(const engine::AudioSource& source) const {
    const engine::ObjectId id = source.instanceId();
    return std::any_of(_inUseAudioSources.begin(), _inUseAudioSources.end(), [id](const auto& s) { return s.id() == id; });
}

// Does not check that the source was in use: whatever is passed ends up on the stack. Callers
// therefore ask hasInternalAudioSource first, which keeps a caller's own source out of the pool.
void AudioManager::returnPoolAudioSource(engine::AudioSource& source) {
    const engine::ObjectId id = source.instanceId();
    auto it = std::find_if(_inUseAudioSources.begin(), _inUseAudioSources.end(), [id](const auto& s) { return s.id() == id; });
    if (it != _inUseAudioSources.end()) _inUseAudioSources.erase(it);
    // The stack holds idle sources only: a source whose asset has since been bound elsewhere may still sound.
    if (source.isPlaying()) source.stop();
    _availableAudioSources.emplace_back(source);
}

// Works in two passes, because removeAudioElement erases from the list that the first loop walks.
void AudioManager::sweep() {
    _finished.clear();
    for (const AudioElement& element : _playingAudioElements) {
        const engine::AudioSource* source = element.audioSource.get();
        if (!source || !source->isPlaying()) _finished.push_back(element);
    }
    if (_finished.empty()) return;
    bool sourceGone = false;
    // A pair can be listed twice, when an asset is stopped and replayed on the same pooled source
    // before a sweep. Each copy removes one entry, but only the first finds the source in use, so
    // it is returned once.
    for (const AudioElement& element : _finished) {
        removeAudioElement(element);
        engine::AudioSource* source = element.audioSource.get();
        if (!source) sourceGone = true;
        else if (hasInternalAudioSource(*source)) returnPoolAudioSource(*source);
    }
    // Lets go of the assets the copies hold, while the vector keeps its capacity for the next
    // sweep.
    _finished.clear();
    // A pooled source destroyed from outside would otherwise stay "in use" for good.
    if (sourceGone) std::erase_if(_inUseAudioSources, [](const auto& s) { return s.empty(); });
}

}  // namespace Tovik
