// The victory effect as a player hears it: the shipped sound asset, requested through the game's
// AudioPlayer and the audio manager over the shipped mixer, rendered by OpenAL Soft's loopback capture
// into a WAV file on the virtual clock, then measured.
#include "game/app/GameContent.h"
#include "game/audio/AudioPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/content/ContentLoader.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int RATE = 48000;

double dB(double level) { return 20.0 * std::log10(level); }

class VictoryCaptureTest : public testing_support::WorldTest {
protected:
    VictoryCaptureTest() : content(BORDERLINE_CONTENT_DIR) {
        registerGameTypes();
        folder = fs::temp_directory_path() / ("borderline-victory-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        wav = folder / "victory.wav";
    }
    ~VictoryCaptureTest() override { fs::remove_all(folder); }

    void loadScene() {
        auto loaded = content.loadText("scenes/VictoryCapture.json", R"({ "kind": "scene", "objects": [
            { "name": "Events", "components": [ { "type": "Dispatcher" } ] },
            { "name": "Speakers" },
            { "name": "Audio", "components": [ { "type": "AudioManager", "fields": {
                "_mixer": "data/audio/Mixer.json", "_audioParent": "Speakers" } } ] },
            { "name": "Sfx", "components": [ { "type": "AudioPlayer", "fields": { "_audioList": [
                { "soundFX": 9, "audio": "data/audio/Victory.json" } ] } } ] } ] })");
        world->setBuildList({*loaded.scene});
        world->loadScene(0);
    }

    engine::content::ContentLoader content;
    fs::path folder, wav;
};

TEST_F(VictoryCaptureTest, TheVictorySoundsForItsWholeLengthLoudAndUnclipped) {
    auto& audio = engine::AudioModule::current();
    audio.setResourceRoot(fs::path(BORDERLINE_CONTENT_DIR) / "Resources");
    audio.setBackend(engine::audio::openOpenAlCapture(wav, RATE));
    ASSERT_EQ(audio.backend().name(), "openal-capture");
    loadScene();
    frames(6);  // 0.1 s of silence first

    AudioPlayer::PlaySFX(AudioFX::Victory);
    ASSERT_TRUE(AudioPlayer::IsPlaying(AudioFX::Victory));
    int framesPlaying = 0;
    while (AudioPlayer::IsPlaying(AudioFX::Victory) && framesPlaying < 600) {
        frames(1);
        ++framesPlaying;
    }
    frames(30);
    audio.setBackend(nullptr);  // the file is complete once the capture goes

    const engine::audio::SoundFileReader file(fs::path(BORDERLINE_CONTENT_DIR) / "Resources/Sounds/Victory.wav", "VictoryCaptureTest");
    const double length = static_cast<double>(file.info().frames) / file.info().sampleRate;
    ASSERT_GT(length, 0.5) << "a fanfare, not a tick";
    EXPECT_NEAR(framesPlaying / 60.0, length, 1.0 / 30.0) << "the effect plays once, through to its end";

    const auto c = testing_support::AudioCapture::read(wav);
    ASSERT_EQ(c.rate, RATE);
    ASSERT_GE(c.firstSound(), 0.0) << "the capture is silent";
    EXPECT_NEAR(c.firstSound(), 0.1, 0.02);
    // Its tail fades below -50 dB a little before the file ends, and nothing sounds after (no repeat, no loop).
    EXPECT_GT(c.lastSound(), c.firstSound() + length - 0.15);
    EXPECT_LT(c.lastSound(), c.firstSound() + length + 0.02);
    const double peak = c.peak();
    EXPECT_LT(peak, 0.95) << "clipped: " << dB(peak) << " dBFS";
    EXPECT_GT(dB(peak), -12.0) << "too quiet to hear over the music";
    const double level = c.rms(c.firstSound(), c.lastSound());
    EXPECT_GT(dB(level), -30.0);
    EXPECT_LT(dB(level), dB(peak) - 3.0) << "a fanfare has dynamics; a square wave at the peak would not";
    EXPECT_NEAR(c.rms(c.firstSound(), c.lastSound(), &c.left), c.rms(c.firstSound(), c.lastSound(), &c.right), 1e-3)
        << "an effect on the HUD is centred";
}

}  // namespace
