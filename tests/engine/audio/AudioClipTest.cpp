// Clips: decoding each supported format, finding a clip by resource path, the per-world cache, when a
// clip streams, and the errors a bad path or a bad file gives.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"

#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using audio_test::Sine;
using engine::AudioClip;
using engine::AudioClipLoadType;
using engine::AudioModule;

// Turns a thrown message into a value a test can compare. When nothing is thrown the fixed text
// comes back, so a missing error shows up as a plain mismatch. An exception not derived from
// std::exception passes through to the caller.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

class AudioClipTest : public testing_support::WorldTest {
protected:
    // `files` is declared below, but members are built before the constructor body runs, so its
    // root exists when it is handed over here.
    AudioClipTest() { AudioModule::current().setResourceRoot(files.root()); }
    audio_test::SoundFolder files;
};

struct DecodeCase {
    const char* file;
    int channels;
    int rate;
    double maxError;  // RMS difference from the written sine, as a fraction of full scale
};

TEST_F(AudioClipTest, DecodesWavOggAndFlacToTheSamplesWritten) {
    const DecodeCase cases[] = {
        {"Audio/Mono.wav", 1, 44100, 0.0},
        {"Audio/Stereo.wav", 2, 22050, 0.0},
        {"Audio/Mono.flac", 1, 48000, 0.0},
        {"Audio/Stereo.ogg", 2, 44100, 0.01},  // lossy
        {"Audio/Mono.ogg", 1, 44100, 0.01},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Sine sine{0.25, 440.0, 0.5f, c.channels, c.rate};
        files.sine(c.file, sine);
        auto clip = AudioClip::load(c.file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_FALSE(clip->streamed());
        const std::vector<std::int16_t> expected = audio_test::sineSamples(sine);
        // `expected` holds one value per channel for each moment, while samples() counts moments.
        // A quarter second of stereo at 44100 is 11025 samples but 22050 values.
        EXPECT_EQ(clip->samples() * c.channels, static_cast<std::int64_t>(expected.size()));
        // The length is a whole number of samples, which cannot always hit a quarter second: at
        // 22050 Hz that would be 5512.5 samples. The tolerance is therefore one sample's time.
        EXPECT_NEAR(clip->length(), 0.25, 1.0 / c.rate);
        // This must stop the test on a mismatch, because the loop below indexes the clip's data by
        // the size of `expected` and would run past a shorter buffer.
        ASSERT_EQ(clip->data().size(), expected.size());
        double squared = 0.0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The 16-bit values are subtracted as int, so the difference cannot overflow. Dividing
            // by 32768 makes it a fraction of full scale, the unit of maxError.
            const double d = (clip->data()[i] - expected[i]) / 32768.0;
            squared += d * d;
        }
        const double rms = std::sqrt(squared / static_cast<double>(expected.size()));
        // The lossless formats must match sample for sample. They need their own check, since a
        // strict "less than 0.0" would fail even for a perfect decode.
        if (c.maxError == 0.0) EXPECT_EQ(rms, 0.0);
        else EXPECT_LT(rms, c.maxError);
    }
}

TEST_F(AudioClipTest, AResourcePathFindsOggThenWavThenFlacAndAnExplicitExtension) {
    files.sine("Audio/Both.wav", {0.1});
    files.sine("Audio/Both.ogg", {0.2});
    files.sine("Audio/Flac.flac", {0.3});
    // Both files exist under this name, so the result shows that .ogg is preferred. The next line
    // shows that naming the extension overrides that order.
    EXPECT_EQ(AudioClip::load("Audio/Both")->file(), files.root() / "Audio/Both.ogg");
    EXPECT_EQ(AudioClip::load("Audio/Both.wav")->file(), files.root() / "Audio/Both.wav");
    EXPECT_EQ(AudioClip::load("Audio/Flac")->file(), files.root() / "Audio/Flac.flac");
    // The name is the last part of the path, and the path stays as it was asked for, without the
    // extension of the file that was found.
    EXPECT_EQ(AudioClip::load("Audio/Both")->name(), "Both");
    EXPECT_EQ(AudioClip::load("Audio/Both")->path(), "Audio/Both");
}

TEST_F(AudioClipTest, EveryHolderOfAPathSharesOneClipForTheWorld) {
    files.sine("Audio/Pop.wav");
    auto first = AudioClip::load("Audio/Pop");
    EXPECT_EQ(AudioClip::load("Audio/Pop"), first);
    // Equal buffer addresses show that the second load shares the decoded samples and does not
    // merely hold an equal copy.
    EXPECT_EQ(AudioClip::load("Audio/Pop")->data().data(), first->data().data());

    // The old world is destroyed before the new one is made; a plain assignment would build the
    // second while the first was still alive.
    world.reset();
    world = std::make_unique<engine::World>();
    // Loading by resource path throws while no root is set, so the root is given again before the
    // load in the new world.
    AudioModule::current().setResourceRoot(files.root());
    EXPECT_NE(AudioClip::load("Audio/Pop"), first) << "a new world starts with no clips kept";
}

TEST_F(AudioClipTest, LongClipsStreamAndShortOnesDecodeUnlessTold) {
    // Half a second over the limit puts the clip on the streaming side. The low rate of 8000 and
    // the single channel keep the written file small.
    files.sine("Music/Long.wav", {AudioClip::STREAM_ABOVE_SECONDS + 0.5, 220.0, 0.2f, 1, 8000});
    files.sine("Sfx/Short.wav", {0.2});
    auto longClip = AudioClip::load("Music/Long");
    EXPECT_TRUE(longClip->streamed());
    EXPECT_TRUE(longClip->data().empty()) << "a streamed clip reads its file while it plays";
    EXPECT_NEAR(longClip->length(), AudioClip::STREAM_ABOVE_SECONDS + 0.5, 1e-9);
    // The path is already loaded as a streaming clip, yet asking for another load type gives a
    // decoded one, so the type counts as well as the path.
    EXPECT_FALSE(AudioClip::load("Music/Long", AudioClipLoadType::DecompressOnLoad)->streamed());
    auto forced = AudioClip::load("Sfx/Short", AudioClipLoadType::Streaming);
    EXPECT_TRUE(forced->streamed());
    // The forced streaming load just before does not stick to the path: a plain request goes by
    // length again.
    EXPECT_FALSE(AudioClip::load("Sfx/Short")->streamed());
}

TEST_F(AudioClipTest, SamplesAreReadFromTheFileWhenFirstAskedForAndKeptOnlyThen) {
    const Sine sine{0.1};
    const std::vector<std::int16_t> expected = audio_test::sineSamples(sine);
    files.sine("Sfx/Kept.wav", sine);
    files.sine("Sfx/Copied.wav", sine);
    auto kept = AudioClip::load("Sfx/Kept");
    auto copied = AudioClip::load("Sfx/Copied");
    EXPECT_EQ(kept->samples(), static_cast<std::int64_t>(expected.size())) << "the length is known from the header";

    // A backend's copy leaves the clip without samples of its own; data() keeps them.
    EXPECT_EQ(copied->copySamples(), expected);
    // This call reads the samples and keeps them in the clip, which the checks after the deletion
    // depend on. It has to come before the files are removed.
    EXPECT_EQ(kept->data(), expected);
    // With both files gone, samples can come only from memory, which tells the clip that kept them
    // from the one that handed them out.
    std::filesystem::remove(files.root() / "Sfx/Kept.wav");
    std::filesystem::remove(files.root() / "Sfx/Copied.wav");
    EXPECT_EQ(kept->data(), expected);
    EXPECT_EQ(kept->copySamples(), expected);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. "(no error)" would give npos and fail.
    EXPECT_EQ(errorOf([&] { copied->data(); }).rfind("[AudioClip::load] ", 0), 0u)
        << "not kept, so read again from the file that is gone";
}

TEST_F(AudioClipTest, BadPathsAndFilesSayWhatAndWhere) {
    // The extension is right but the content is not, so the search by path finds this file and the
    // failure comes from reading it.
    files.text("Audio/Notes.wav", "these are not samples\n");
    // Six channels make a readable sound file that is refused for its channel count alone.
    files.sine("Audio/Surround.wav", {0.05, 440.0, 0.5f, 6, 44100});
    // The messages name full locations, so the expected texts are put together with this test's
    // own folder.
    const std::string root = files.root().string();
    struct Case {
        const char* path;
        std::string message;
    } cases[] = {
        {"Audio/Missing", "[AudioClip::load] No sound file for 'Audio/Missing': looked for " + root +
                              "/Audio/Missing with .ogg, .wav and .flac; add one of them or fix the path."},
        {"Audio/Missing.wav", "[AudioClip::load] No sound file for 'Audio/Missing.wav': " + root +
                                  "/Audio/Missing.wav does not exist; add it or fix the path."},
        {"Audio/Notes", "[AudioClip::load] '" + root +
                            "/Audio/Notes.wav' is not a sound file libsndfile can read (Format not recognised.); use WAV, Ogg Vorbis or FLAC."},
        {"Audio/Surround", "[AudioClip::load] '" + root +
                               "/Audio/Surround.wav' has 6 channels; only mono and stereo clips play. Mix it down to one or two channels."},
        {"../Outside", "[AudioClip::load] '../Outside' is not a resource path; name a file under " + root +
                           " relative to it, such as \"Audio/Pop\"."},
    };
    // Whole messages are compared, so a change of wording in the loader has to be made in the
    // table too.
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { AudioClip::load(c.path); }), c.message);

    // An empty path takes the root away again. No Audio/Pop file was written in this test, yet the
    // message is about the root, so that check comes before the search for a file.
    AudioModule::current().setResourceRoot({});
    EXPECT_EQ(errorOf([] { AudioClip::load("Audio/Pop"); }),
              "[AudioClip::load] Cannot load 'Audio/Pop': the audio module has no resource root; call "
              "AudioModule::setResourceRoot(<content>/Resources) at start-up.");
}

}  // namespace
