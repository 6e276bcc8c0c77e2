// The voice cap: 32 voices, as on a device. A play beyond them is dropped and the first such drop is
// logged, once; a voice comes back when its sound ends or is stopped.
#include "engine/audio/AudioSource.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::AudioSource;

class AudioVoicesTest : public audio_test::AudioWorldTest {};

TEST_F(AudioVoicesTest, PlaysBeyondTheCapAreDroppedLoggedOnceAndVoicesComeBack) {
    ASSERT_EQ(audio().voiceCount(), 32);
    auto longClip = clip(10.0, "Drone");
    auto shortClip = clip(0.1, "Tick");
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 31; ++i) {
        sources.push_back(&source(longClip, "Drone " + std::to_string(i)));
        sources.back()->play();
    }
    AudioSource& ticker = source(shortClip, "Ticker");
    ticker.play();
    EXPECT_EQ(audio().voicesInUse(), 32);
    EXPECT_EQ(backend().voicesInUse(), 32);

    AudioSource& late = source(longClip, "Late");
    late.play();
    late.playOneShot(shortClip);
    EXPECT_FALSE(late.isPlaying());
    EXPECT_EQ(audio().droppedPlays(), 2u);
    const std::string warning =
        "[AudioModule::startVoice] All 32 voices are busy, so 'Drone' on 'Late' was dropped; later plays that find no free voice are "
        "dropped without a word. Play fewer sounds at once.";
    EXPECT_EQ(log.count(engine::LogLevel::Warning, warning), 1);
    EXPECT_EQ(log.lines().size(), 1u) << "the second drop says nothing";

    frames(6);  // 0.1 s: the tick ends and frees its voice
    EXPECT_FALSE(ticker.isPlaying());
    EXPECT_EQ(audio().voicesInUse(), 31);
    late.play();
    EXPECT_TRUE(late.isPlaying());

    sources[0]->stop();  // a stop frees one too
    late.playOneShot(shortClip);
    EXPECT_EQ(audio().voicesInUse(), 32);
    EXPECT_EQ(audio().droppedPlays(), 2u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioVoicesTest, AnotherBackendBringsItsOwnCapAndStopsWhatPlayed) {
    AudioSource& s = source(clip(10.0));
    s.play();
    audio().setBackend(std::make_unique<engine::audio::NullAudioBackend>(2));
    EXPECT_FALSE(s.isPlaying()) << "a device change stops what was playing";
    EXPECT_EQ(audio().voiceCount(), 2);
    s.play();
    s.playOneShot(s.clip());
    s.playOneShot(s.clip());
    EXPECT_EQ(audio().voicesInUse(), 2);
    EXPECT_EQ(audio().droppedPlays(), 1u);
}

}  // namespace
