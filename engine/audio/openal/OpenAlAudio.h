#pragma once
// OpenAL Soft behind the audio module: the sound device, or a capture that renders what is played
// into a WAV file on the virtual clock. Only this folder's .cpp files include OpenAL's headers, and
// only the window app and the tests that play through OpenAL link it (target engine_audio_openal).
//
// OpenAL Soft picks its driver by itself (PulseAudio, ALSA, ...); ALSOFT_DRIVERS limits the choice
// ("null" opens a device that plays into nothing).
#include "engine/audio/AudioBackend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class World;

// Plays the world's sound through the default output device. When none opens it logs one warning line
// and leaves the null backend in place, so the game plays on without sound; returns whether one opened.
bool installOpenAlAudio(World& world);

namespace audio {

// The default output device, with up to 32 voices; null when none opens, with the reason in `whyNot`.
std::unique_ptr<AudioBackend> openOpenAlDevice(std::string* whyNot = nullptr);
// OpenAL Soft's loopback device, which reaches no speaker: each advance() mixes that many seconds
// (stereo, 16-bit, at `sampleRate`) exactly as a device would and appends them to `wavFile`, which is
// complete once the backend is gone. Throws std::runtime_error when it cannot be made.
std::unique_ptr<AudioBackend> openOpenAlCapture(const std::filesystem::path& wavFile, int sampleRate = 48000);

}  // namespace audio
}  // namespace engine
