/*
 * Renders sine waves as 16-bit samples and stores them, or plain text, in a folder deleted with
 * its owner. One Sine describes the sound for both uses: sineSamples() feeds clips built in memory
 * and SoundFolder's files alike. Each file's path goes through place(), which makes the folders it
 * needs first. Returned paths hold only while the SoundFolder lives.
 */
#pragma once
// Tiny sound files made at test time (nothing big is committed): sines written through libsndfile into
// a temporary folder that goes with the object.
#include "engine/audio/SoundFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio_test {

namespace fs = std::filesystem;

// Tests fill this by position, as in {0.5, 440.0, 0.5f, 1, rate}, so the order of the fields
// matters.
struct Sine {
    double seconds = 0.5;
    double hz = 440.0;
    float amplitude = 0.5f;  // of full scale
    int channels = 1;
    int rate = 44100;
};

// Interleaved; every channel carries the same sine.
inline std::vector<std::int16_t> sineSamples(const Sine& s) {
    // Rounded, so a product that lands just under a whole number does not lose a frame.
    const auto frames = static_cast<std::size_t>(std::llround(s.seconds * s.rate));
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(s.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = s.amplitude * std::sin(2.0 * std::numbers::pi * s.hz * static_cast<double>(i) / s.rate);
        // Frame i starts at i * channels. Full scale is 32767, so an amplitude above 1 would not
        // fit the 16 bits.
        for (int c = 0; c < s.channels; ++c) out[i * static_cast<std::size_t>(s.channels) + static_cast<std::size_t>(c)] =
            static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

class SoundFolder {
public:
    SoundFolder() {
        // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
        // real name.
        std::string pattern = (fs::temp_directory_path() / "bl-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("SoundFolder: mkdtemp failed");
        _root = pattern;
    }
    ~SoundFolder() {
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    // A copy would delete the same folder a second time.
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const fs::path& root() const { return _root; }

    // A sine at `relative` under the root; the extension picks the format (.wav, .ogg, .flac).
    fs::path sine(const std::string& relative, const Sine& s = {}) {
        const fs::path file = place(relative);
        const std::string ext = file.extension().string();
        // Any other extension, even ".OGG" in capitals, is written as WAV.
        const auto format = ext == ".ogg" ? engine::audio::SoundFileFormat::Ogg
                            : ext == ".flac" ? engine::audio::SoundFileFormat::Flac
                                             : engine::audio::SoundFileFormat::Wav16;
        const std::vector<std::int16_t> samples = sineSamples(s);
        engine::audio::SoundFileWriter writer(file, format, s.channels, s.rate, "SoundFolder");
        // The writer counts frames, not samples, hence the division by the channels.
        writer.write(samples.data(), static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(s.channels)));
        return file;
    }

    fs::path text(const std::string& relative, const std::string& contents) {
        const fs::path file = place(relative);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

private:
    fs::path place(const std::string& relative) {
        const fs::path file = _root / relative;
        fs::create_directories(file.parent_path());
        return file;
    }
    fs::path _root;
};

}  // namespace audio_test
