#pragma once
// A stereo WAV file rendered by OpenAL's loopback capture, read back for measuring what a person would
// hear: when the sound starts and ends, its peak and RMS level, its balance between the ears.
#include "engine/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace testing_support {

struct AudioCapture {
    int rate = 0;
    std::int64_t frames = 0;
    std::vector<float> left, right;  // -1..1

    static AudioCapture read(const std::filesystem::path& wav) {
        engine::audio::SoundFileReader reader(wav, "AudioCapture");
        if (reader.info().channels != 2) throw std::runtime_error("[AudioCapture::read] " + wav.string() + " is not stereo");
        AudioCapture c;
        c.rate = reader.info().sampleRate;
        c.frames = reader.info().frames;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(c.frames) * 2);
        reader.read(samples.data(), c.frames);
        for (std::size_t i = 0; i < samples.size(); i += 2) {
            c.left.push_back(samples[i] / 32768.0f);
            c.right.push_back(samples[i + 1] / 32768.0f);
        }
        return c;
    }

    // The first and last frame louder than -50 dB, in seconds; -1 when silent.
    double firstSound() const { return edge(true); }
    double lastSound() const { return edge(false); }
    float peak() const {
        float p = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i) p = std::max({p, std::abs(left[i]), std::abs(right[i])});
        return p;
    }
    // Over [from, to) seconds, one channel or both.
    double rms(double from, double to, const std::vector<float>* channel = nullptr) const {
        auto a = static_cast<std::size_t>(from * rate), b = std::min(left.size(), static_cast<std::size_t>(to * rate));
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = a; i < b; ++i) {
            for (const std::vector<float>* c : {&left, &right})
                if (!channel || channel == c) {
                    sum += static_cast<double>((*c)[i]) * (*c)[i];
                    ++n;
                }
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }

private:
    double edge(bool first) const {
        const float threshold = 0.00316f;  // -50 dB
        const std::size_t n = left.size();
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t i = first ? k : n - 1 - k;
            if (std::abs(left[i]) > threshold || std::abs(right[i]) > threshold) return static_cast<double>(i) / rate;
        }
        return -1.0;
    }
};

}  // namespace testing_support
