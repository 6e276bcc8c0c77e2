/*
 * Builds clips from a sound file's header or from samples made in code, and decodes file samples
 * only when they are asked for. The resource-path route hands over to the current audio module,
 * while the file route records format and length and leaves the samples unread. Both sample
 * accessors take the same mutex and share one decoder; only one of them keeps the result in the
 * clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/SoundFile.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr const char* WHO = "AudioClip::load";

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourcePath, AudioClipLoadType type) {
    return AudioModule::current().loadClip(resourcePath, type);
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file, AudioClipLoadType type) {
    audio::SoundFileReader reader(file, WHO);
    const audio::SoundFileInfo& info = reader.info();
    if (info.channels < 1 || info.channels > 2)
        throw std::runtime_error(std::string("[") + WHO + "] '" + file.string() + "' has " + std::to_string(info.channels) +
                                 " channels; only mono and stereo clips play. Mix it down to one or two channels.");
    auto clip = std::make_shared<AudioClip>();
    clip->setName(file.stem().string());
    clip->_file = file;
    clip->_channels = info.channels;
    clip->_frequency = info.sampleRate;
    clip->_frames = info.frames;
    // Set last because length() divides _frames by _frequency. Under Auto, 441000 frames at 44100
    // Hz is exactly 10 s and is still decoded; one frame more streams.
    clip->_streamed = type == AudioClipLoadType::Streaming ||
                      (type == AudioClipLoadType::Auto && clip->length() > STREAM_ABOVE_SECONDS);
    return clip;
}

// Takes no lock itself: data() and copySamples() call it holding _decoding, which is not
// recursive.
std::vector<std::int16_t> AudioClip::decode() const {
    audio::SoundFileReader reader(_file, WHO);
    // Frames count per channel, so 3 stereo frames need room for 6 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(_frames * _channels));
    const std::int64_t got = reader.read(samples.data(), _frames);
    if (got != _frames)
        throw std::runtime_error(std::string("[") + WHO + "] '" + _file.string() + "' ends after " + std::to_string(got) + " of its " +
                                 std::to_string(_frames) + " frames; the file is damaged, export it again.");
    return samples;
}

const std::vector<std::int16_t>& AudioClip::data() const {
    std::lock_guard lock(_decoding);
    if (!_decoded && !_streamed && !_file.empty()) _data = decode();
    // Reached only if decode() did not throw, so a failed decode is tried again on the next call.
    // Once set, _data is not written again and the returned reference stays valid without the
    // lock.
    _decoded = true;
    return _data;
}

std::vector<std::int16_t> AudioClip::copySamples() const {
    std::lock_guard lock(_decoding);
    // Covers clips made in code, which have no file, and streamed ones, whose _data is empty.
    if (_decoded || _streamed || _file.empty()) return _data;
    return decode();
}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int channels, int frequency, std::vector<std::int16_t> samples) {
    if (channels < 1 || channels > 2)
        throw std::invalid_argument("[AudioClip::create] A clip has 1 or 2 channels, not " + std::to_string(channels) + ".");
    if (frequency <= 0)
        throw std::invalid_argument("[AudioClip::create] The frequency must be above 0 Hz, got " + std::to_string(frequency) + ".");
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("[AudioClip::create] " + std::to_string(samples.size()) + " samples do not make whole frames of " +
                                    std::to_string(channels) + " channels.");
    auto clip = std::make_shared<AudioClip>();
    clip->setName(std::move(name));
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = static_cast<std::int64_t>(samples.size()) / channels;
    clip->_data = std::move(samples);
    return clip;
}

}  // namespace engine
