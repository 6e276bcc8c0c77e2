/*
 * Holds a sound source's settings and passes its play controls on to the AudioModule, which keeps
 * the voices. The module reads the settings again at each update, so a changed volume or pitch
 * reaches a voice that is already playing. Starting a sound uses current(), which makes the module
 * if needed; stopping, pausing and the queries use existing() and do nothing or report silence
 * without one.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// NaN is turned into silence explicitly because std::clamp would pass it through.
void AudioSource::setVolume(float volume) { _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::setPitch(float pitch) {
    // Written as a negated comparison so that NaN fails it too; infinity needs the separate test.
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        throw std::invalid_argument("[AudioSource::setPitch] '" + gameObject().name() + "': the pitch must be above 0 (1 is normal speed, 2 an octave up); got " +
                                    std::to_string(pitch) + ".");
    _pitch = pitch;
}

void AudioSource::setSpatialBlend(float blend) { _spatialBlend = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::setDistances(float minDistance, float maxDistance) {
    // The negated comparisons also refuse NaN. Equal distances are accepted.
    if (!(minDistance > 0.0f) || !(maxDistance >= minDistance))
        throw std::invalid_argument("[AudioSource::setDistances] '" + gameObject().name() + "': needs 0 < min <= max; got min " +
                                    std::to_string(minDistance) + ", max " + std::to_string(maxDistance) + ".");
    _minDistance = minDistance;
    _maxDistance = maxDistance;
}

// Looks the authored group name up on first use and keeps the answer. The first match is taken, so
// "Music" picks Master/Music and not Master/Music/Stingers below it. With no mixer or no group
// name the result is null and the source plays at its own volume.
std::shared_ptr<AudioMixerGroup> AudioSource::outputAudioMixerGroup() const {
    if (!_outputResolved) {
        _outputResolved = true;
        if (_mixer && !_outputGroup.empty()) {
            auto found = _mixer->findMatchingGroups(_outputGroup);
            if (found.empty())
                throw std::runtime_error("[AudioSource::outputAudioMixerGroup] '" + gameObject().name() + "': the mixer '" + _mixer->name() +
                                         "' has no group matching '" + _outputGroup + "'; fix \"_outputGroup\".");
            _output = found.front();
        }
    }
    return _output;
}

// Marking the output as resolved keeps the authored name from replacing this choice later; a null
// group takes the source off the mixer.
void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _output = std::move(group);
    _outputResolved = true;
}

// A volume of 0.5 into a group with a gain of 0.5 gives 0.25.
float AudioSource::outputGain() const {
    if (!_outputResolved) outputAudioMixerGroup();
    return _output ? _volume * _output->gain() : _volume;
}

void AudioSource::play() {
    if (!_clip)
        throw std::logic_error("[AudioSource::play] '" + gameObject().name() + "' has no clip; call setClip() before play().");
    if (!isActiveAndEnabled()) {
        Log::warning("[AudioSource::play] '" + gameObject().name() + "' is disabled or its object inactive, so it cannot play; enable it first.");
        return;
    }
    // Started as the source's own voice, so a second play() cuts off the first and starts anew.
    AudioModule::current().startVoice(*this, _clip, 1.0f, true);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) throw std::logic_error("[AudioSource::playOneShot] '" + gameObject().name() + "': the clip is null.");
    if (!isActiveAndEnabled()) {
        Log::warning("[AudioSource::playOneShot] '" + gameObject().name() + "' is disabled or its object inactive, so it cannot play; enable it first.");
        return;
    }
    // Not the source's own voice, so one-shots overlap each other and the main clip. A negative or
    // NaN scale becomes 0, as std::max keeps its first argument when the comparison fails; a scale
    // above 1 is kept.
    AudioModule::current().startVoice(*this, clip, std::max(0.0f, volumeScale), false);
}

// Ends the one-shots too, whereas pause() and resume() touch only the voice started by play().
void AudioSource::stop() {
    if (AudioModule* m = AudioModule::existing()) m->stopVoices(*this);
}

void AudioSource::pause() {
    if (AudioModule* m = AudioModule::existing()) m->setOwnVoicePaused(*this, true);
}

void AudioSource::resume() {
    if (AudioModule* m = AudioModule::existing()) m->setOwnVoicePaused(*this, false);
}

bool AudioSource::isPaused() const {
    const AudioModule* m = AudioModule::existing();
    return m && m->ownVoicePaused(*this);
}

bool AudioSource::isPlaying() const {
    const AudioModule* m = AudioModule::existing();
    return m && m->anyVoicePlaying(*this);
}

float AudioSource::time() const {
    const AudioModule* m = AudioModule::existing();
    return m ? static_cast<float>(m->ownVoiceTime(*this)) : 0.0f;
}

// The clip is checked here because play() throws without one. This runs on every enable, so the
// sound starts again each time the source is switched back on.
void AudioSource::onEnable() {
    if (_playOnAwake && _clip) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
