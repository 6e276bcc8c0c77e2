#pragma once
// Joins the audio components (AudioSource, AudioListener), the AudioMixer data asset and the sound
// file loaders (.wav, .ogg, .flac: an AudioClip) to the content registry. Again is harmless.
namespace engine {

void registerAudioTypes();

}  // namespace engine
