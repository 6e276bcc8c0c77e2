// The fade shortcut: a source's volume to an end clamped to 0..1, owned by the source.
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/tween/AudioTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

namespace {

class AudioFadeTest : public audio_test::AudioWorldTest {};

TEST_F(AudioFadeTest, FadesTheVolumeToAClampedEndAndReachesThePlayingVoice) {
    // `end` is what the fade is asked for and `reached` is that value held to 0..1; the last two
    // cases overshoot on either side.
    struct Case {
        float start, end, reached;
    } cases[] = {{1.0f, 0.0f, 0.0f}, {0.2f, 0.8f, 0.8f}, {0.5f, 3.0f, 1.0f}, {0.5f, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        engine::AudioSource& s = source(clip(10.0));
        s.setVolume(c.start);
        s.play();
        bool done = false;
        engine::doFade(s, c.end, 0.5f).setEase(engine::Ease::Linear).onComplete([&] { done = true; });
        frames(15);
        // Halfway in time, a linear fade is halfway in volume. From 0.5 towards 3.0 that is 0.75,
        // which shows that the end is clamped before the fade starts: clamping each step instead
        // would already give 1.0 here.
        EXPECT_NEAR(s.volume(), (c.start + c.reached) / 2, 0.04f);
        // One frame more than the first half, so rounding in the frame times cannot leave the fade
        // just short of its end.
        frames(16);
        EXPECT_TRUE(done);
        EXPECT_EQ(s.volume(), c.reached);
        EXPECT_FLOAT_EQ(paramsOf(s).gain, c.reached);
        engine::destroyImmediate(s.gameObject());
    }
}

TEST_F(AudioFadeTest, AFadeOfADestroyedSourceIsDropped) {
    engine::AudioSource& s = source(clip(10.0));
    bool done = false;
    engine::doFade(s, 0.0f, 0.5f).onComplete([&] { done = true; });
    frames(5);
    engine::destroy(s.gameObject());
    // Long enough for the fade to have finished had it gone on, so a callback that was still
    // pending would have fired by now.
    frames(40);
    EXPECT_FALSE(done);
    EXPECT_EQ(engine::Tween::engine().activeCount(), 0u);
}

}  // namespace
