#pragma once
// A sound: mono or stereo 16-bit samples at a rate, decoded from a WAV, Ogg Vorbis or FLAC file
// (libsndfile) when first asked for, or, for music, read from its file in chunks while it plays
// (streamed). Loading reads only the file's header, so a game that never plays a sound (muted, or
// without a device) never holds its samples.
//
//   auto theme = engine::AudioClip::load("Audio/MapTheme");   // content/Resources/Audio/MapTheme.ogg
//
// load() names a clip by resource path: relative to the audio module's resource root
// (<content>/Resources), without an extension (.ogg, .wav and .flac are looked for, in that order) or
// with one. Clips loaded this way are kept per world by path, so every holder shares one decoded
// buffer. Scenes name clips by content path instead ("Resources/Audio/Pop.wav"); those are kept by the
// content loader. A clip never changes once made, so a backend may keep its own copy of the samples.
#include "engine/core/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioClipLoadType {
    Auto,              // streamed when longer than STREAM_ABOVE_SECONDS, decoded otherwise
    DecompressOnLoad,  // decoded once, kept in memory
    Streaming,         // read from the file while it plays (music)
};

class AudioClip final : public Asset {
    BL_ASSET(AudioClip)
public:
    // Longer clips stream under AudioClipLoadType::Auto: music, not effects.
    static constexpr double STREAM_ABOVE_SECONDS = 10.0;

    AudioClip() = default;  // no samples: plays as nothing

    // The world's clip for a resource path, loaded on first use. Throws std::runtime_error
    // "[AudioClip::load] ..." naming the path when no file is found or it cannot be decoded.
    static std::shared_ptr<AudioClip> load(std::string_view resourcePath, AudioClipLoadType type = AudioClipLoadType::Auto);
    // A clip from a file, uncached; the same errors as load().
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, AudioClipLoadType type = AudioClipLoadType::Auto);
    // A clip made in code from interleaved samples (channels 1 or 2, frequency > 0).
    static std::shared_ptr<AudioClip> create(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

    double length() const { return _frequency > 0 ? static_cast<double>(_frames) / _frequency : 0.0; }  // seconds
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    std::int64_t samples() const { return _frames; }  // per channel
    bool streamed() const { return _streamed; }
    AudioClipLoadType loadType() const { return _streamed ? AudioClipLoadType::Streaming : AudioClipLoadType::DecompressOnLoad; }
    // The file it came from; a streamed clip reads it while playing. Empty for clips made in code.
    const std::filesystem::path& file() const { return _file; }
    // Interleaved samples of a decoded clip, decoded and kept on the first call; empty when streamed.
    // Throws "[AudioClip::load] ..." when the file has become unreadable or ends early.
    const std::vector<std::int16_t>& data() const;
    // The same samples for a backend that copies them into its own buffer: the clip does not keep
    // them when it had not yet decoded them.
    std::vector<std::int16_t> copySamples() const;

private:
    std::vector<std::int16_t> decode() const;

    std::filesystem::path _file;
    int _channels = 1;
    int _frequency = 44100;
    std::int64_t _frames = 0;
    bool _streamed = false;
    // Filled on the first data() of a clip that has a file and does not stream.
    mutable std::mutex _decoding;
    mutable bool _decoded = false;
    mutable std::vector<std::int16_t> _data;
};

}  // namespace engine
