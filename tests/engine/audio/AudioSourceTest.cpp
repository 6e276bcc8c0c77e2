// Sources on the null backend: time on the virtual clock (unscaled, times the pitch), looping, pause
// and resume, one-shots, and every way a source stops: stop(), disabling, deactivating, destroying,
// a scene unload.
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::AudioSource;
using engine::GameObject;

// Time in these tests is counted in frames of 1/60 s, so 30 frames are half a second.
class AudioSourceTest : public audio_test::AudioWorldTest {};

// One row of the timing table: the settings given to a fresh source, then what is expected of it.
struct TimingCase {
    const char* what;
    double length;
    float pitch;
    bool loop;
    float timeScale;
    int lastPlayingFrame;  // the clip is still playing after this many frames and has ended one frame later; -1: never ends
    // Compared only in rows still playing at frame 30; a row that has ended by then leaves the
    // loop first and has its zero time checked after it.
    double timeAfter30;    // the source's time after 30 frames (0 once it has ended)
};

// Each frame moves the clip on by pitch / 60 s. At pitch 0.5, 30 frames reach 0.25 s and the 0.5 s
// clip ends after 60. The 0.4 s loop at pitch 2 has covered 1.0 s after 30 frames, which is two
// rounds and 0.2 s.
TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnTheUnscaledClockTimesThePitch) {
    const TimingCase cases[] = {
        {"0.5 s clip", 0.5, 1.0f, false, 1.0f, 29, 0.0},
        {"pitch 2 halves it", 0.5, 2.0f, false, 1.0f, 14, 0.0},
        {"pitch 0.5 doubles it", 0.5, 0.5f, false, 1.0f, 59, 0.25},
        {"a looping clip never ends", 0.5, 1.0f, true, 1.0f, -1, 0.0},
        {"looping at pitch 2 wraps twice as often", 0.4, 2.0f, true, 1.0f, -1, 0.2},
        {"time scale 0 does not pause sound", 0.5, 1.0f, false, 0.0f, 29, 0.0},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every row, so no row runs on the scale left by the one before it.
        engine::Time::setTimeScale(c.timeScale);
        AudioSource& s = source(clip(c.length));
        s.setPitch(c.pitch);
        s.setLoop(c.loop);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(s.time(), 0.0f);
        int frame = 0;
        // The cap of 120 frames ends the loop for clips that never stop, and is twice what the
        // longest finite row needs (60).
        for (; frame < 120 && s.isPlaying(); ++frame) {
            // Checked before this pass runs its own frame, so exactly 30 frames have gone by.
            if (frame == 30) {
                EXPECT_NEAR(s.time(), c.timeAfter30, 1e-4);
            }
            frames(1);
        }
        if (c.lastPlayingFrame < 0) {
            EXPECT_TRUE(s.isPlaying());
            EXPECT_EQ(frame, 120);
        } else {
            // The counter holds the number of frames run when isPlaying() first turned false: 30
            // for the plain 0.5 s clip.
            EXPECT_EQ(frame, c.lastPlayingFrame + 1) << "frames until the end";
            EXPECT_FALSE(s.isPlaying());
            EXPECT_EQ(s.time(), 0.0f);
            EXPECT_EQ(audio().voicesInUse(), 0) << "an ended clip gives its voice back";
        }
        // The looping rows still hold a voice here. Without the stop and the destroy, the last row
        // would not find zero voices in use when its clip ends.
        s.stop();
        engine::destroyImmediate(s.gameObject());
    }
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndResumeGoesOnFromIt) {
    AudioSource& s = source(clip(0.5));
    s.play();
    frames(12);  // 0.2 s
    s.pause();
    EXPECT_TRUE(s.isPaused());
    EXPECT_FALSE(s.isPlaying());
    // Twice the clip's length: had the pause let time run on, the clip would be long over.
    frames(60);
    EXPECT_NEAR(s.time(), 0.2, 1e-4);
    s.resume();
    EXPECT_TRUE(s.isPlaying());
    // 12 + 17 = 29 frames, one short of the clip's 30, so the single frame after the checks must
    // end it.
    frames(17);  // 0.483 s in all
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2 + 17.0 / 60.0, 1e-4);
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheSourcesVoiceAndOneShotsPlayBesideIt) {
    AudioSource& s = source(clip(1.0));
    auto pop = clip(0.25, "Pop");
    s.play();
    frames(30);
    // Played again halfway through the clip. The count stays at one because the source's own voice
    // is restarted, not joined by a second.
    s.play();
    EXPECT_EQ(s.time(), 0.0f) << "play() starts from the beginning";
    EXPECT_EQ(audio().voicesInUse(), 1);

    s.playOneShot(pop, 0.5f);
    s.playOneShot(pop);
    // The source's own voice plus two one-shots; playing the same clip again does not replace the
    // first one-shot.
    EXPECT_EQ(audio().voicesInUse(), 3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().voicesInUse(), 0) << "stop() silences the one-shots too";

    // The source's own voice was stopped above, so only the one-shot can make isPlaying() true,
    // and time() has nothing of its own to report.
    s.playOneShot(pop);
    EXPECT_TRUE(s.isPlaying()) << "a one-shot alone counts as playing";
    EXPECT_EQ(s.time(), 0.0f) << "time is the source's own voice's";
    // 15 frames are 0.25 s, the whole length of the one-shot.
    frames(15);
    EXPECT_FALSE(s.isPlaying());
}

// Builds its object by hand because source() switches play on awake off, and this test needs the
// default left on.
TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceComesToLife) {
    GameObject& tpl = GameObject::createTemplate("Jingle");
    auto& s = tpl.addComponent<AudioSource>();
    // The clip must be on the template before the copy is made: the copy is expected to be playing
    // as soon as instantiate() returns, with no frame in between.
    s.setClip(clip(0.5));
    AudioSource& copy = *engine::instantiate(tpl).getComponent<AudioSource>();
    EXPECT_TRUE(copy.isPlaying());
    copy.gameObject().setActive(false);
    EXPECT_FALSE(copy.isPlaying());
    copy.gameObject().setActive(true);
    EXPECT_TRUE(copy.isPlaying()) << "play on awake plays on each enable";
    EXPECT_FALSE(s.isPlaying()) << "a template never wakes";
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsEveryVoiceOfTheSource) {
    auto music = clip(10.0, "Music");
    struct Case {
        const char* what;
        // Ends the source in one particular way; it may destroy the source, so the reference
        // passed in is not used afterwards.
        std::function<void(AudioSource&)> end;
    } cases[] = {
        {"source disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.gameObject().setActive(false); }},
        {"parent deactivated", [](AudioSource& s) { s.transform().parent()->gameObject().setActive(false); }},
        {"object destroyed", [](AudioSource& s) { engine::destroy(s.gameObject()); }},
        {"parent destroyed at once", [](AudioSource& s) { engine::destroyImmediate(s.transform().parent()->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = GameObject::create("Parent");
        // Tells after the case whether the parent still exists. One case destroys it, and the
        // cleanup at the end of the loop must then leave it alone.
        engine::Ref<GameObject> parentLeft(parent);
        AudioSource& s = source(music);
        s.transform().setParent(&parent.transform());
        s.play();
        s.playOneShot(music);
        frames(1);
        // One voice for play() and one for the one-shot. Asserted, because a source that never
        // started would pass the zero checks below without proving anything.
        ASSERT_EQ(audio().voicesInUse(), 2);
        c.end(s);
        // The counts are read after a frame, so an ending that takes effect only during the next
        // frame is covered too.
        frames(1);
        EXPECT_EQ(audio().voicesInUse(), 0);
        // The backend keeps its own count; a voice the module let go but the backend still held
        // would show here.
        EXPECT_EQ(backend().voicesInUse(), 0);
        if (parentLeft) engine::destroyImmediate(*parentLeft);
    }
}

TEST_F(AudioSourceTest, ASceneUnloadLeavesNoVoicePlayingButKeptObjectsPlayOn) {
    auto music = clip(10.0, "Music");
    // A Ref, so that after the unload the test can ask whether the source survived before using
    // it.
    engine::Ref<AudioSource> kept;
    // The builder turns play on awake back on after source() has turned it off, so the three
    // sources start by themselves when scene A comes to life.
    world->setBuildList({{"A", [&](engine::Scene) {
                              for (int i = 0; i < 3; ++i) source(music, "Sfx " + std::to_string(i)).setPlayOnAwake(true);
                          }},
                         {"B", [](engine::Scene) {}}});
    world->loadScene(0);
    AudioSource& radio = source(music, "Radio");
    engine::dontDestroyOnLoad(radio.gameObject());
    radio.play();
    kept = radio;
    frames(1);
    // Three from the scene and the radio.
    EXPECT_EQ(audio().voicesInUse(), 4);
    // Scene B is empty, so the one voice left can only be the radio's.
    world->loadScene(1);
    frames(1);
    EXPECT_EQ(audio().voicesInUse(), 1);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlayAndSaysSo) {
    AudioSource& s = source(clip(0.5), "Mute");
    s.setEnabled(false);
    // Playing a disabled source is a warning and no exception; playing without a clip, further
    // down, throws.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log.count(engine::LogLevel::Warning,
                        "[AudioSource::play] 'Mute' is disabled or its object inactive, so it cannot play; enable it first."),
              1);
    // Enabled again so that the missing clip is the only thing wrong with the next play().
    s.setEnabled(true);
    s.setClip(nullptr);
    EXPECT_THROW(s.play(), std::logic_error);
    // A zero pitch is refused with an exception, whereas volume and blend are clamped to 0..1: 3
    // becomes 1 and -1 becomes 0.
    EXPECT_THROW(s.setPitch(0.0f), std::invalid_argument);
    s.setVolume(3.0f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setSpatialBlend(-1.0f);
    EXPECT_EQ(s.spatialBlend(), 0.0f);
}

}  // namespace
