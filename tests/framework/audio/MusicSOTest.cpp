/*
 * Drives a music track object against an engine audio source in simulated time, checking what
 * reaches the source and what reaches the log. The tests build tracks through track() or theme(),
 * act on a source from the fixture, let time pass with seconds() or frames(), then compare volume,
 * clip, play state and log lines. A fade changes the volume and also runs a trace that logs lines
 * starting with "************", so many tests clear the log just before the part whose lines they
 * count.
 */
#include "framework/audio/MusicSO.h"

#include "engine/audio/AudioModule.h"
#include "tests/framework/audio/AudioSceneTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using audio_scene::clip;
using engine::AudioSource;
using engine::LogLevel;
using testing::HasSubstr;
using testing::StartsWith;
using Json = nlohmann::ordered_json;

class MusicSOTest : public audio_scene::AudioSceneTest {
protected:
    // The tests name clips by paths such as "Audio/MapTheme", so the root has to be in place
    // before a test body first loads one.
    MusicSOTest() { engine::AudioModule::current().setResourceRoot(std::filesystem::path(BORDERLINE_CONTENT_DIR) / "Resources"); }

    // Fields missing from the JSON keep the track's own defaults, which is how the looping default
    // comes to be tested. The name matters only where a log message quotes it.
    static std::shared_ptr<Tovik::MusicSO> track(const Json& fields, const std::string& name = "Track") {
        auto made = std::make_shared<Tovik::MusicSO>();
        made->setName(name);
        audio_scene::setFields(*made, fields);
        return made;
    }
    // A track with its clip set, as content would set it.
    static std::shared_ptr<Tovik::MusicSO> theme(float volume = 0.8f) {
        auto made = track({{"_volume", volume}, {"_pitch", 1.25f}});
        // The clip is an object reference rather than a JSON value, so it is set on its own
        // through the field indexer. With it set, the track has a clip without any load by name.
        engine::content::FieldIndexer(*made).set("_music", clip("Theme", 30.0));
        return made;
    }

    // rfind with position 0 can match only at the start of a line, so this is a prefix test that
    // does not scan the rest of the text. Lines of every level are counted.
    int traceLines(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                              [&](const engine::LogLine& l) { return l.text.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(MusicSOTest, PlayPutsTheTracksSettingsOnTheSource) {
    auto music = theme();
    AudioSource& s = ownSource();
    music->play(s);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.clip(), music->music());
    EXPECT_FLOAT_EQ(s.volume(), 0.8f);
    EXPECT_FLOAT_EQ(s.pitch(), 1.25f);
    EXPECT_TRUE(s.loop()) << "tracks loop by default";
    music->pause(s);
    EXPECT_TRUE(s.isPaused());
    EXPECT_FALSE(s.isPlaying());
    music->resume(s);
    EXPECT_TRUE(s.isPlaying());
    music->stop(s);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MusicSOTest, FadeInOverTwoSecondsIsAtThreePercentHalfWayAndFullAtTheEnd) {
    auto music = theme(0.8f);
    AudioSource& s = ownSource();
    music->play(s);
    int completed = 0;
    log.clear();
    // The source is already playing at 0.8 here, so the zero checked next shows that the fade
    // resets the volume itself, before a frame has run.
    music->fadeIn(2.0f, s, [&] { ++completed; });
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), (engine::LogLine{LogLevel::Info, "************ FadeIn Volume: 0"})) << "the trace's first step runs at once";

    seconds(1.0);
    // In-Expo: 2^(10 (t - 1)) of the way at t = 0.5, that is 2^-5; one frame either side moves it about 6 %.
    EXPECT_NEAR(s.volume(), 0.8f * std::exp2(-5.0f), 0.003f);
    EXPECT_EQ(completed, 0);

    // Together with the first second this makes 2.05 s, a little past the end so that rounding in
    // the summed frame times cannot leave the fade short.
    seconds(1.05);
    EXPECT_FLOAT_EQ(s.volume(), 0.8f);
    EXPECT_EQ(completed, 1);
    EXPECT_GT(traceLines("************ FadeIn Volume: "), 60) << "one progress line a frame";
    EXPECT_EQ(log.count(LogLevel::Info, "************ FadeIn Completed music: Theme Volume: 0.8"), 1);
    // Cleared after completion, so a line found after the next frames could only come from a trace
    // still running.
    log.clear();
    frames(5);
    EXPECT_EQ(traceLines("************"), 0) << "the trace has ended";
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(MusicSOTest, FadeInFromASilentSourceReportsCompletionAtOnce) {
    auto music = theme();
    AudioSource& s = ownSource();
    // The track is not playing and the source is silent, so the trace has nothing to wait for and
    // finishes on its first step. The clip name in its line is blank although the track has a
    // clip: the name is read from the source, which gets its clip only on play.
    s.setVolume(0.0f);
    log.clear();
    music->fadeIn(1.0f, s);
    EXPECT_THAT(log.lines(), testing::ElementsAre(engine::LogLine{LogLevel::Info, "************ FadeIn Completed music:  Volume: 0"}));
    EXPECT_FALSE(s.isPlaying()) << "a fade-in does not start the track";
    music->play(s);
    seconds(1.05);
    EXPECT_FLOAT_EQ(s.volume(), 0.8f);
}

TEST_F(MusicSOTest, AFadeInBelowTheVolumeItStartedFromEndsItsTraceWithTheFade) {
    auto music = theme(0.5f);
    AudioSource& s = ownSource();
    music->play(s);
    // Lifts the source above the track's 0.5, so this fade in moves downwards. The trace must
    // still end when the fade does, with one completion line at 0.5.
    s.setVolume(1.0f);
    music->fadeIn(0.5f, s);
    seconds(0.6);
    EXPECT_FLOAT_EQ(s.volume(), 0.5f);
    EXPECT_EQ(log.count("************ FadeIn Completed music: Theme Volume: 0.5"), 1);
    log.clear();
    frames(3);
    EXPECT_EQ(traceLines("************"), 0);
}

TEST_F(MusicSOTest, FadeOutStopsTheSourceSoResumeStartsSilentAndPlayAtTheTracksVolume) {
    auto music = theme(0.8f);
    AudioSource& s = ownSource();
    music->play(s);
    int completed = 0;
    log.clear();
    // The callback runs inside seconds() below, once the source has been stopped. Its captures are
    // locals of this test and outlive the fade.
    music->fadeOut(1.0f, s, [&] {
        EXPECT_FALSE(s.isPlaying()) << "stopped before the caller hears of it";
        ++completed;
    });
    EXPECT_EQ(log.lines().front(), (engine::LogLine{LogLevel::Info, "************ FadeOut Volume: 0.8"}));
    seconds(0.5);
    // The curve is slow at the start: half way through only 1/32 of the volume is gone, leaving
    // 0.8 * 31/32 = 0.775.
    EXPECT_NEAR(s.volume(), 0.8f * (1.0f - std::exp2(-5.0f)), 0.003f);
    EXPECT_TRUE(s.isPlaying());
    seconds(0.55);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Info, "************ FadeOut Completed music: Theme Volume: 0"), 1);

    // Resume starts the source but leaves its volume at the zero the fade ended on. Only play
    // writes the track's volume again, as the second half shows.
    music->resume(s);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    music->stop(s);
    music->play(s);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.volume(), 0.8f);
}

TEST_F(MusicSOTest, ATrackNamedByResourceLoadsOnDemandAndOnce) {
    auto cached = track({{"_assetName", "MapTheme"}}, "Map");
    EXPECT_EQ(cached->assetFullPath(), "Audio/MapTheme");
    EXPECT_FALSE(cached->music());
    cached->cache();
    ASSERT_TRUE(cached->music());
    EXPECT_EQ(cached->music()->name(), "MapTheme");
    // A second load of the same path has to give an equal clip, so cache() shares the loaded clip
    // instead of making its own.
    EXPECT_EQ(cached->music(), engine::AudioClip::load("Audio/MapTheme")) << "the world's clip for the path";
    EXPECT_EQ(engine::AudioModule::current().voicesInUse(), 0) << "caching plays nothing";

    // No cache() call this time: play has to load the clip before handing it to the source.
    auto played = track({{"_assetName", "BattleTheme"}}, "Battle");
    AudioSource& s = ownSource();
    played->play(s);
    ASSERT_TRUE(played->music());
    EXPECT_EQ(s.clip(), played->music());
    EXPECT_EQ(s.clip()->name(), "BattleTheme");
    EXPECT_TRUE(s.isPlaying());

    // A clip set in content is used as it is; the name is never looked up.
    auto preset = track({{"_assetName", "NoSuchTrack"}});
    auto own = clip("Preset", 5.0);
    engine::content::FieldIndexer(*preset).set("_music", own);
    preset->cache();
    preset->play(s);
    EXPECT_EQ(s.clip(), own);
}

TEST_F(MusicSOTest, AMissingTrackPlaysSilenceAndIsLoggedOnceAndAMissingDispatcherThrows) {
    auto missing = track({{"_assetName", "NoSuchTrack"}}, "Missing");
    AudioSource& s = ownSource();
    // Two plays and one cache() make three attempts to use the missing clip, yet the failure may
    // be logged once only.
    missing->play(s);
    missing->play(s);
    missing->cache();
    const auto errors = log.texts();
    ASSERT_EQ(std::count_if(errors.begin(), errors.end(), [](const std::string& line) { return line.find("could not be loaded") != std::string::npos; }), 1);
    // Only the start of the line is compared, so the loader's own text after "[AudioClip::load]"
    // is free to differ.
    EXPECT_NE(std::find_if(errors.begin(), errors.end(), [](const std::string& line) {
                  return line.rfind("[MusicSO::play] 'Missing': the track \"Audio/NoSuchTrack\" could not be loaded; fix \"_assetName\" "
                                    "or set \"_music\". [AudioClip::load]", 0) == 0;
              }), errors.end());
    EXPECT_FALSE(missing->music());
    EXPECT_FALSE(s.isPlaying()) << "no clip: silence";

    auto music = theme();
    music->play(s);
    // The music is started first because the point is what the failed fade leaves behind on a
    // source that is playing.
    engine::destroyImmediate(dispatcher->gameObject());
    try {
        music->fadeOut(1.0f, s);
        ADD_FAILURE() << "faded without a dispatcher";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[MusicSO::fadeOut] No Dispatcher exists to run the fade's trace on; the first scene must hold the dispatcher.");
    }
    // Waits longer than the one-second fade. Had the fade been started before the dispatcher was
    // looked up, the volume would have dropped by now, so the lookup must come first.
    seconds(1.1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.volume(), 0.8f) << "no fade was left running";
}

TEST_F(MusicSOTest, ADestroyedSourceDropsItsFadeAndEndsTheTrace) {
    auto music = theme();
    AudioSource& s = ownSource();
    music->play(s);
    bool completed = false;
    music->fadeIn(1.0f, s, [&] { completed = true; });
    frames(3);
    // From here on s refers to a destroyed source and must not be used, which is why the checks
    // look only at the flag and the log.
    engine::destroyImmediate(s.gameObject());
    log.clear();
    seconds(1.1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(traceLines("************"), 0);
}

}  // namespace
