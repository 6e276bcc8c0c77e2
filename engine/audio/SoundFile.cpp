/*
 * Wraps libsndfile handles so that a constructor opens the file, the destructor closes it, and a
 * failed open throws with the caller's tag in front. The reader takes channels, rate and length on
 * opening and then moves forward through the file. The writer fixes its format on opening and
 * counts the frames written. Lengths are in frames, so a buffer holds frames times channels
 * values.
 */
#include "engine/audio/SoundFile.h"

#include <sndfile.h>

#include <stdexcept>
#include <string>

namespace engine::audio {

namespace {

SNDFILE* handle(void* file) { return static_cast<SNDFILE*>(file); }

[[noreturn]] void fail(std::string_view who, const std::string& message) {
    throw std::runtime_error("[" + std::string(who) + "] " + message);
}

}  // namespace

SoundFileReader::SoundFileReader(const std::filesystem::path& file, std::string_view who) {
    std::error_code ec;
    // The error_code overload gives false instead of throwing when the path cannot be examined, so
    // that case ends in the same tagged message.
    if (!std::filesystem::is_regular_file(file, ec))
        fail(who, "No sound file at '" + file.string() + "'; check the path and that the file is there.");
    SF_INFO info{};
    SNDFILE* opened = sf_open(file.c_str(), SFM_READ, &info);
    // A failed open leaves no handle to ask, so sf_strerror(nullptr) gives the library's error for
    // the open itself.
    if (!opened)
        fail(who, "'" + file.string() + "' is not a sound file libsndfile can read (" + sf_strerror(nullptr) +
                      "); use WAV, Ogg Vorbis or FLAC.");
    _file = opened;
    _info = {info.channels, info.samplerate, static_cast<std::int64_t>(info.frames)};
}

SoundFileReader::~SoundFileReader() {
    if (_file) sf_close(handle(_file));
}

std::int64_t SoundFileReader::read(std::int16_t* out, std::int64_t frames) {
    return static_cast<std::int64_t>(sf_readf_short(handle(_file), out, static_cast<sf_count_t>(frames)));
}

bool SoundFileReader::rewind() { return sf_seek(handle(_file), 0, SEEK_SET) == 0; }

SoundFileWriter::SoundFileWriter(const std::filesystem::path& file, SoundFileFormat format, int channels, int sampleRate,
                                 std::string_view who)
    : _path(file.string()) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    switch (format) {
        case SoundFileFormat::Wav16: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
        case SoundFileFormat::Ogg: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
        case SoundFileFormat::Flac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    }
    SNDFILE* opened = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!opened) fail(who, "Cannot write the sound file '" + _path + "' (" + sf_strerror(nullptr) + "); check that its folder exists and is writable.");
    _file = opened;
    // Float input beyond -1..1 is clipped rather than wrapped around.
    sf_command(opened, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SoundFileWriter::~SoundFileWriter() {
    // sf_close also brings the header up to date with the final length, so the file is complete
    // only after this.
    if (_file) sf_close(handle(_file));
}

void SoundFileWriter::write(const std::int16_t* samples, std::int64_t frames) {
    // Adds what libsndfile reports as written, which can be less than asked for, as on a full
    // disk.
    _written += static_cast<std::int64_t>(sf_writef_short(handle(_file), samples, static_cast<sf_count_t>(frames)));
}

void SoundFileWriter::write(const float* samples, std::int64_t frames) {
    _written += static_cast<std::int64_t>(sf_writef_float(handle(_file), samples, static_cast<sf_count_t>(frames)));
}

}  // namespace engine::audio
