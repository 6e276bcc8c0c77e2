/*
 * Keeps voices in a fixed table and moves their clocks by hand, so playback runs and ends without
 * a device. play() takes the first free slot and returns its index plus 1, which leaves 0 to mean
 * no voice. advance() moves the voices and marks finished ones as ended, but an ended voice holds
 * its slot until stop() clears it.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine::audio {

NullAudioBackend::NullAudioBackend(int voices) {
    if (voices < 1) throw std::invalid_argument("[NullAudioBackend] It needs at least 1 voice, not " + std::to_string(voices) + ".");
    _voices.resize(static_cast<std::size_t>(voices));
}

NullAudioBackend::Slot* NullAudioBackend::slot(Voice voice) {
    // Voice 0 and numbers past the table are turned away before voice - 1 is used as an index.
    if (voice == 0 || voice > _voices.size() || !_voices[voice - 1].used) return nullptr;
    return &_voices[voice - 1];
}

const NullAudioBackend::Slot* NullAudioBackend::slot(Voice voice) const {
    return const_cast<NullAudioBackend*>(this)->slot(voice);
}

Voice NullAudioBackend::play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Slot& s = _voices[i];
        if (s.used) continue;
        s = Slot{};
        s.used = true;
        s.length = clip ? clip->length() : 0.0;
        // A null or empty clip still takes a slot but starts out ended, which also keeps a zero
        // length away from the fmod in advance().
        s.ended = s.length <= 0.0;
        s.params = params;
        return static_cast<Voice>(i + 1);
    }
    return 0;
}

void NullAudioBackend::setParams(Voice voice, const VoiceParams& params) {
    if (Slot* s = slot(voice)) s->params = params;
}

void NullAudioBackend::setPaused(Voice voice, bool paused) {
    if (Slot* s = slot(voice)) s->paused = paused;
}

void NullAudioBackend::stop(Voice voice) {
    if (Slot* s = slot(voice)) *s = Slot{};
}

bool NullAudioBackend::playing(Voice voice) const {
    const Slot* s = slot(voice);
    return s && !s->ended;
}

double NullAudioBackend::time(Voice voice) const {
    const Slot* s = slot(voice);
    return s ? s->time : 0.0;
}

void NullAudioBackend::advance(double seconds) {
    for (Slot& s : _voices) {
        if (!s.used || s.ended || s.paused) continue;
        s.time += seconds * static_cast<double>(s.params.pitch);
        if (s.time < s.length) continue;
        if (s.params.loop) {
            // Keeps the overshoot so that loops do not drift: a 2 s clip at 1.9 s, advanced 0.3 s
            // at pitch 1, lands at 0.2 s.
            s.time = std::fmod(s.time, s.length);
        } else {
            s.time = s.length;
            s.ended = true;
        }
    }
}

const VoiceParams* NullAudioBackend::params(Voice voice) const {
    const Slot* s = slot(voice);
    return s ? &s->params : nullptr;
}

int NullAudioBackend::voicesInUse() const {
    int n = 0;
    for (const Slot& s : _voices) n += s.used ? 1 : 0;
    return n;
}

}  // namespace engine::audio
