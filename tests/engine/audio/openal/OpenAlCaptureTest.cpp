// What a person would hear: clips played through OpenAL Soft's own mixer on its loopback device, which
// renders the frames a device would play, on the virtual clock, into a WAV file. The file is read back
// and measured: how long the sound lasts, its level (peak, RMS), its balance between the ears.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/core/Transform.h"

#include "tests/engine/audio/AudioTestWorld.h"
#include "tests/support/AudioCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using audio_test::Sine;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

constexpr int RATE = 48000;

using Capture = testing_support::AudioCapture;

class OpenAlCaptureTest : public audio_test::AudioWorldTest {
protected:
    void capture() {
        wav = files.root() / "capture.wav";
        audio().setBackend(engine::audio::openOpenAlCapture(wav, RATE));
        ASSERT_EQ(audio().backend().name(), "openal-capture");
    }
    // Ends the capture (the file is complete once the backend goes) and reads it back.
    Capture finish() {
        audio().setBackend(nullptr);
        Capture c = Capture::read(wav);
        EXPECT_EQ(c.rate, RATE);
        return c;
    }
    std::shared_ptr<AudioClip> sine(const char* name, const Sine& s) { return AudioClip::fromFile(files.sine(name, s)); }

    audio_test::SoundFolder files;
    std::filesystem::path wav;
};

TEST_F(OpenAlCaptureTest, AHalfSecondToneSoundsForHalfASecondAtItsLevel) {
    capture();
    AudioSource& s = source(sine("Tone.wav", {0.5, 440.0, 0.5f, 1, RATE}));
    frames(6);  // 0.1 s of silence first
    s.play();
    int framesPlaying = 0;
    while (s.isPlaying() && framesPlaying < 120) {
        frames(1);
        ++framesPlaying;
    }
    EXPECT_EQ(framesPlaying, 30) << "isPlaying turns false when OpenAL has played the clip through";
    frames(24);
    const Capture c = finish();
    EXPECT_EQ(c.frames, 60 * RATE / 60) << "one second of frames: the capture follows the virtual clock exactly";
    EXPECT_NEAR(c.firstSound(), 0.1, 0.002);
    EXPECT_NEAR(c.lastSound(), 0.6, 0.002);
    // A mono sine of amplitude 0.5 (RMS 0.354) in the middle of a stereo pair: each side gets it at the
    // centre pan, between -6 dB (a linear pan) and 0 dB (OpenAL Soft 1.19 gives about -4.5 dB).
    const double input = 0.5 / std::sqrt(2.0);
    const double level = c.rms(0.15, 0.55);
    EXPECT_GT(level, 0.5 * input);
    EXPECT_LT(level, 1.0 * input);
    EXPECT_NEAR(c.rms(0.15, 0.55, &c.left), c.rms(0.15, 0.55, &c.right), 1e-3) << "a 2D source is centred";
    EXPECT_LT(c.peak(), 0.999f) << "not clipped";
    EXPECT_GT(c.peak(), level * 1.3) << "a sine peaks at about 1.41 times its RMS";
    EXPECT_LT(c.rms(0.65, 1.0), 1e-4) << "silence after the end";
}

TEST_F(OpenAlCaptureTest, VolumeAndTheMixerGroupScaleTheLevel) {
    auto tone = sine("Tone.wav", {0.3, 440.0, 0.5f, 1, RATE});
    auto mixer = engine::AudioMixer::create("Main", {{"Master", "", 0.0f}, {"SFX", "Master", -6.0f}}, {{"MasterVolume", "Master"}});
    struct Case {
        float volume;
        bool throughSfx;
        double expectedRatio;
    } cases[] = {{0.5f, false, 0.5}, {1.0f, true, std::pow(10.0, -6.0 / 20.0)}, {0.5f, true, 0.5 * std::pow(10.0, -6.0 / 20.0)}};
    capture();
    AudioSource& reference = source(tone, "Reference");
    reference.play();
    frames(30);
    const Capture full = finish();
    const double fullLevel = full.rms(0.05, 0.25);
    ASSERT_GT(fullLevel, 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + (c.throughSfx ? " through SFX" : ""));
        capture();
        AudioSource& s = source(tone);
        s.setVolume(c.volume);
        if (c.throughSfx) s.setOutputAudioMixerGroup(mixer->findMatchingGroups("SFX")[0]);
        s.play();
        frames(30);
        const Capture got = finish();
        EXPECT_NEAR(got.rms(0.05, 0.25) / fullLevel, c.expectedRatio, 0.01);
        engine::destroyImmediate(s.gameObject());
    }
}

TEST_F(OpenAlCaptureTest, A3DSourceOnTheListenersRightIsLouderOnTheRight) {
    capture();
    GameObject& ear = GameObject::create("Ear");
    ear.addComponent<engine::AudioListener>();
    ear.transform().setPosition({0.0f, 0.0f, 5.0f});
    AudioSource& s = source(sine("Tone.wav", {1.0, 440.0, 0.5f, 1, RATE}));
    s.setSpatialBlend(1.0f);
    s.transform().setPosition({4.0f, 0.0f, 5.0f});  // 4 units to the listener's right (+x, facing +z)
    s.play();
    frames(30);
    s.transform().setPosition({-4.0f, 0.0f, 5.0f});  // then to its left, for the second half second
    frames(30);
    const Capture c = finish();
    const double rightFirst = c.rms(0.05, 0.45, &c.right), leftFirst = c.rms(0.05, 0.45, &c.left);
    const double rightThen = c.rms(0.55, 0.95, &c.right), leftThen = c.rms(0.55, 0.95, &c.left);
    EXPECT_GT(rightFirst, 2.0 * leftFirst);
    EXPECT_GT(leftThen, 2.0 * rightThen);
    // Inverse distance from 1 unit: at 4 units the sound is a quarter as loud as at the listener.
    EXPECT_LT(rightFirst + leftFirst, 0.5 * 0.354);
}

TEST_F(OpenAlCaptureTest, AStreamedClipPlaysPastItsBuffersLoopsAndEnds) {
    capture();
    // 1.5 s streamed through 4 buffers of 8192 frames (0.68 s): the queue must be refilled to get through it.
    auto music = AudioClip::fromFile(files.sine("Music.wav", {1.5, 330.0, 0.4f, 2, RATE}), engine::AudioClipLoadType::Streaming);
    ASSERT_TRUE(music->streamed());
    AudioSource& once = source(music, "Once");
    once.play();
    int played = 0;
    while (once.isPlaying() && played < 200) {
        frames(1);
        ++played;
    }
    EXPECT_EQ(played, 90);
    AudioSource& looping = source(music, "Looping");
    looping.setLoop(true);
    looping.play();
    frames(200);  // 3.33 s: more than two times round
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_NEAR(looping.time(), std::fmod(200.0 / 60.0, 1.5), 0.02);
    looping.stop();
    frames(6);
    const Capture c = finish();
    EXPECT_NEAR(c.lastSound(), 1.5 + 200.0 / 60.0, 0.02);
    for (double t = 0.0; t + 0.25 <= 1.5 + 3.3; t += 0.25) {
        SCOPED_TRACE(t);
        EXPECT_GT(c.rms(t + 0.01, t + 0.24), 0.2) << "no gap while the queue refills or wraps";
    }
}

TEST_F(OpenAlCaptureTest, OpenAlHas32VoicesAndAPlayBeyondThemIsDropped) {
    capture();
    auto tone = sine("Tick.wav", {0.1, 880.0, 0.01f, 1, RATE});
    EXPECT_EQ(audio().voiceCount(), 32);
    AudioSource& s = source(tone);
    for (int i = 0; i < 33; ++i) s.playOneShot(tone);
    EXPECT_EQ(audio().voicesInUse(), 32);
    EXPECT_EQ(audio().droppedPlays(), 1u);
    frames(7);
    EXPECT_EQ(audio().voicesInUse(), 0) << "every voice comes back when its sound ends";
    s.playOneShot(tone);
    EXPECT_EQ(audio().voicesInUse(), 1);
    finish();
}

}  // namespace
