#pragma once
// Sound files through libsndfile: WAV, Ogg Vorbis and FLAC, read and written as interleaved 16-bit
// samples (libsndfile converts from and to whatever the file holds). Its header stays in the .cpp.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::audio {

struct SoundFileInfo {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;  // samples per channel
};

class SoundFileReader {
public:
    // Throws std::runtime_error whose message starts "[<who>]" when the file is missing or is not a
    // sound file libsndfile reads.
    SoundFileReader(const std::filesystem::path& file, std::string_view who);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    const SoundFileInfo& info() const { return _info; }
    // Up to `frames` frames into `out` (frames * channels values); how many were read, 0 at the end.
    std::int64_t read(std::int16_t* out, std::int64_t frames);
    // Back to the first frame; false when the file cannot seek.
    bool rewind();

private:
    void* _file = nullptr;  // SNDFILE*
    SoundFileInfo _info;
};

enum class SoundFileFormat { Wav16, Ogg, Flac };

class SoundFileWriter {
public:
    // Throws std::runtime_error "[<who>] ..." when the file cannot be made.
    SoundFileWriter(const std::filesystem::path& file, SoundFileFormat format, int channels, int sampleRate, std::string_view who);
    ~SoundFileWriter();  // finishes the file
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(const std::int16_t* samples, std::int64_t frames);
    void write(const float* samples, std::int64_t frames);  // -1..1; beyond that it clips
    std::int64_t framesWritten() const { return _written; }

private:
    void* _file = nullptr;  // SNDFILE*
    std::string _path;
    std::int64_t _written = 0;
};

}  // namespace engine::audio
