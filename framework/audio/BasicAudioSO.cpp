/*
 * Chooses a sound's next clip, pitch and volume and puts them on a source. A play request first
 * binds the source and goes to the audio manager; the choices are made in the internal play
 * methods, which start the source they are given without binding it. The clip list and the batch
 * list each have their own index but share one pitch step, so playing either moves the stepped
 * pitch of the other. Stopping also goes through the manager while one exists.
 */
#include "framework/audio/BasicAudioSO.h"

#include "framework/audio/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <stdexcept>
#include <string>

namespace Tovik {

namespace {

AudioManager& requireManager(const BasicAudioSO& asset, const char* where) {
    AudioManager* manager = AudioManager::instance();
    if (!manager)
        throw std::logic_error(std::string(where) + " No AudioManager in the loaded scenes to play '" + asset.name() +
                               "'; put one in the scene (with its mixer and audio parent) before playing sounds.");
    return *manager;
}

}  // namespace

// The lock gives null for an asset that no std::shared_ptr owns, such as one on the stack; that
// throws here, so the manager is never handed a null asset.
std::shared_ptr<AudioSO> BasicAudioSO::self(const char* where) {
    std::shared_ptr<AudioSO> held = weak_from_this().lock();
    if (!held)
        throw std::logic_error(std::string(where) + " '" + name() +
                               "' is not held by a std::shared_ptr, so the audio manager cannot keep it while it plays; load it from "
                               "content or make it with std::make_shared.");
    return held;
}

void BasicAudioSO::play(engine::AudioSource* source) {
    if (!source) {
        engine::Log::error("[BasicAudioSO::play] Source is null!");
        return;
    }
    // Bound before the manager is looked up, so the source stays bound even when requireManager or
    // self throws.
    _source = source;
    requireManager(*this, "[BasicAudioSO::play]").play(self("[BasicAudioSO::play]"), *source);
}

void BasicAudioSO::stop() {
    AudioManager* manager = AudioManager::instance();
    if (!manager) {
        // The scene's manager is gone (a scene being torn down): there is no pool to give back to.
        stopInternal();
        return;
    }
    // A live bound source limits the request to that source; without one the manager is given the
    // asset alone.
    if (engine::AudioSource* bound = _source.get()) manager->stop(self("[BasicAudioSO::stop]"), *bound);
    else manager->stop(self("[BasicAudioSO::stop]"));
}

void BasicAudioSO::resetIndexes() {
    _clipPlayIndex = 0;
    _batchPlayIndex = 0;
    _pitchStep = 0;
}

// Not a plain getter: a random or stepped pitch that playInternal put on the bound source is
// overwritten by the lower end.
float BasicAudioSO::pitch() {
    engine::AudioSource* bound = _source.get();
    if (!bound) return _pitch.minValue;
    bound->setPitch(_pitch.minValue);
    return bound->pitch();
}

void BasicAudioSO::setPitch(float value) {
    // With equal ends the span is 0, so stepped pitch gives this value at every step; the step
    // counter itself is not reset.
    _pitch = RangedFloat(value);
    if (engine::AudioSource* bound = _source.get()) bound->setPitch(value);
}

// `clips` must not be empty: the in-order path indexes it and takes a remainder by its size, so
// both callers check first. The result refers into the list and lasts only as long as that
// element. A random choice leaves `index` alone.
const std::shared_ptr<engine::AudioClip>& BasicAudioSO::nextClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                                 int& index) const {
    const int count = static_cast<int>(clips.size());
    if (_randomClipPlay) return clips[static_cast<std::size_t>(engine::Random::range(0, count))];
    // An index left past the end by a shorter list (content reloaded) starts over.
    if (index < 0 || index >= count) index = 0;
    const std::shared_ptr<engine::AudioClip>& clip = clips[static_cast<std::size_t>(index)];
    // With 3 clips the indexes run 0, 1, 2, 0.
    index = (index + 1) % count;
    return clip;
}

float BasicAudioSO::nextPitch() {
    if (_randomPitch) return _pitch.random();
    if (_pitchStepCount < 1)
        throw std::logic_error("[BasicAudioSO::play(AudioSource)] '" + name() + "': _pitchStepCount is " + std::to_string(_pitchStepCount) +
                               "; stepped pitch needs at least 1 step.");
    // The upper end is approached but not reached. From 0.9 to 1.1 in 10 steps, step 0 gives 0.9,
    // step 5 gives 1.0 and step 9 gives 1.08; then the counter wraps to 0.
    const float pitch = _pitch.minValue + (_pitch.maxValue - _pitch.minValue) *
                                              (static_cast<float>(_pitchStep) / static_cast<float>(_pitchStepCount));
    _pitchStep = (_pitchStep + 1) % _pitchStepCount;
    return pitch;
}

void BasicAudioSO::start(engine::AudioSource& source) {
    if (!source.clip()) {
        // The engine starts nothing without a clip: stopping leaves the source as silent as a start would.
        engine::Log::info("[BasicAudioSO::play(AudioSource)] Clip is null!");
        source.stop();
        return;
    }
    source.play();
}

void BasicAudioSO::playInternal(engine::AudioSource* source) {
    if (_clips.empty()) {
        engine::Log::error("[BasicAudioSO::play(AudioSource)] No audio clip available.");
        return;
    }
    // The choices are made (and the counters move) whether or not there is a source to put them on.
    const std::shared_ptr<engine::AudioClip>& clip = nextClip(_clips, _clipPlayIndex);
    // Without _usePitch the lower end is still applied, so a source used before does not keep its
    // earlier pitch.
    const float pitch = _usePitch ? nextPitch() : _pitch.minValue;
    const float volume = _volume.random();
    if (!source) {
        engine::Log::info("[BasicAudioSO::play(AudioSource)] AudioSource is null!");
        return;
    }
    source->setClip(clip);
    source->setPitch(pitch);
    source->setLoop(_loop);
    source->setVolume(volume);
    start(*source);
}

void BasicAudioSO::stopInternal() {
    if (engine::AudioSource* bound = _source.get()) bound->stop();
}

void BasicAudioSO::playBatchInternal(engine::AudioSource* source) {
    if (_batch.empty()) {
        engine::Log::warning("[BasicAudioSO::play(AudioSource)] No batch audio clip available. Fallback to play method.");
        // This is the public play, so an empty batch binds the source and needs a manager, unlike
        // the rest of this method.
        play(source);
        return;
    }
    const std::shared_ptr<engine::AudioClip>& clip = nextClip(_batch, _batchPlayIndex);
    // Without _usePitch the source keeps the pitch it had; the loop flag is left as it is.
    const bool pitched = _usePitch;
    const float pitch = pitched ? nextPitch() : 0.0f;
    const float volume = _batchVolume.random();
    if (!source) {
        engine::Log::info("[BasicAudioSO::play(AudioSource)] AudioSource is null!");
        return;
    }
    source->setClip(clip);
    if (pitched) source->setPitch(pitch);
    source->setVolume(volume);
    start(*source);
}

void BasicAudioSO::testPlay(engine::AudioSource* source) {
    // Binding here is what lets testStop find the source, since playInternal does not bind.
    _source = source;
    playInternal(source);
}

void BasicAudioSO::testStop() { stopInternal(); }

void BasicAudioSO::testBatch(engine::AudioSource* source) { playBatchInternal(source); }

}  // namespace Tovik
